// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// What the demo's monitor needs of the web page around it: the page's
// refreshes and turns, its keys, and where the picture and the console text
// go. The browser build links it to the page's script; tests put a page of
// their own in its place.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "pc/picture.hpp"

namespace web {

// What the viewer asks of the run besides the demo's keys: as Pause (or F9)
// and F10 in the window.
enum class PageCommand {
    TogglePause,  // stop the demo's clock, or let it go on
    StepFrame,    // paused: one frame on, then stand still again; running: pause
};

class PageLink {
  public:
    virtual ~PageLink() = default;

    // Waits for the page's next refresh and returns its timestamp in
    // milliseconds. The browser shows what was presented before it.
    virtual double next_refresh() = 0;
    // Lets the page handle its events without waiting for a refresh.
    virtual void take_turn() = 0;
    // The page's own clock, in milliseconds.
    virtual double now_ms() = 0;

    // True once after the page was hidden (its clock is to stand still).
    virtual bool was_hidden() = 0;
    // True when the page wants the run to end (new data, a reload).
    virtual bool stop_requested() = 0;
    // The next key word the viewer pressed, oldest first.
    virtual std::optional<uint16_t> take_key() = 0;
    // The next command the viewer gave, oldest first.
    virtual std::optional<PageCommand> take_command() = 0;
    // The position the viewer last chose to go to (frames shown since the
    // start), once; none when it chose none since the last call.
    virtual std::optional<uint64_t> take_position() { return std::nullopt; }

    virtual void present(const pc::Picture& picture) = 0;
    // A frame was handed over: how many there have been and the scroll speed
    // after it.
    virtual void frame_shown(uint64_t frames, int scroll_speed) = 0;
    virtual void console_output(std::string_view text) = 0;
    virtual void video_mode_restored() = 0;
    // The demo's clock stood still (`paused`, a step included) or goes on.
    virtual void pause_changed(bool paused) = 0;
};

}  // namespace web
