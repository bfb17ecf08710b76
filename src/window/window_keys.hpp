// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// What the keys typed into the window mean, from SDL's key and text events:
// the window's own keys (F11 and Alt+Enter toggle fullscreen, F12 saves the
// shown frame, Pause or F9 stops and restarts the demo's clock, F10 steps
// one frame, Left and Right go five seconds back and on, Home to the start)
// and the keys that go to the demo as a PC keyboard delivers
// them. It only reads the events SDL hands over: no display is needed.
#pragma once

#include <SDL_events.h>

#include <cstdint>
#include <optional>

namespace window {

enum class WindowAction {
    None,
    ToggleFullscreen,
    SaveScreenshot,
    TogglePause,
    StepFrame,
    GoBack,
    GoOn,
    GoToStart
};

struct KeyMeaning {
    WindowAction action = WindowAction::None;
    std::optional<uint16_t> demo_key;  // a BIOS key word for the demo
    bool operator==(const KeyMeaning&) const = default;
};

class WindowKeys {
  public:
    // A key went down (`repeat`: held, repeated by the system). A held
    // toggle acts once; F10, Left and Right act on every repeat.
    KeyMeaning key_down(const SDL_Keysym& key, bool repeat);
    // Text was typed: the character, whatever the layout (+ may be Shift+=
    // on one keyboard and a key of its own on another). A keypad key's
    // text, which follows its key press, is left out, so that it counts once.
    std::optional<uint16_t> text_typed(const char* text);

  private:
    // The character a keypad key's text event will repeat.
    char keypad_text_ = 0;
};

}  // namespace window
