// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Fullscreen and back for the window, on every desktop. Where a window
// manager does fullscreen (window_manager.hpp), SDL asks it: in a display
// mode whose refresh is a whole multiple of the demo's rate where the
// display lists one (present/display_mode_choice.hpp), the desktop's mode
// being given back on leaving; else at the desktop's mode. Where none does
// (a bare X server), the window itself is moved and resized to cover its
// display, and given its place and size back on leaving.
#pragma once

#include <optional>
#include <string>

struct SDL_Window;

namespace window {

class WindowFullscreen {
  public:
    bool active() const { return way_ != Way::Windowed; }
    // Returns a line for the user when the display changed its mode.
    std::optional<std::string> enter(SDL_Window* window);
    void leave(SDL_Window* window);

  private:
    enum class Way { Windowed, Desktop, DisplayMode, Covering };
    Way way_ = Way::Windowed;
    int windowed_x_ = 0;
    int windowed_y_ = 0;
    int windowed_width_ = 0;
    int windowed_height_ = 0;
};

}  // namespace window
