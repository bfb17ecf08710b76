// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The page link of the browser build: each call goes to the page's script
// (web/page/zep-page.js), which the module finds as Module.page. Waiting for
// a refresh or a turn suspends the demo's own blocking loop through
// Asyncify, so the browser's main thread never blocks.
#pragma once

#include <array>
#include <cstdint>

#include "pc/picture.hpp"
#include "web/page_link.hpp"

namespace web {

class BrowserPage final : public PageLink {
  public:
    double next_refresh() override;
    void take_turn() override;
    double now_ms() override;
    bool was_hidden() override;
    bool stop_requested() override;
    std::optional<uint16_t> take_key() override;
    std::optional<PageCommand> take_command() override;
    std::optional<uint64_t> take_position() override;
    // Hands the page the picture as RGBA bytes in the default palette.
    void present(const pc::Picture& picture) override;
    void frame_shown(uint64_t frames, int scroll_speed) override;
    void console_output(std::string_view text) override;
    void video_mode_restored() override;
    void pause_changed(bool paused) override;

  private:
    std::array<uint32_t, pc::SCREEN_PIXELS> rgba_{};
};

}  // namespace web
