// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// One way of drawing the demo's picture on a terminal: half-blocks,
// sextants, or an image protocol (kitty, sixel, iTerm2). Each brings the
// screen from what it last sent to the new picture with as few bytes as it
// can.
#pragma once

#include <string>
#include <string_view>

#include "pc/screen_picture.hpp"
#include "terminal/output_area.hpp"
#include "terminal/terminal_layout.hpp"

namespace terminal {

class PictureOutput {
  public:
    virtual ~PictureOutput() = default;
    // The terminal's size in cells and a cell's in pixels; the next render
    // repaints the whole screen.
    virtual void fit(int columns, int rows, CellSize cell) = 0;
    // The screen's contents are unknown (another program used it): the
    // next render repaints everything.
    virtual void invalidate() = 0;
    // Appends to `out` what changes the screen to show `picture`.
    virtual void render(const pc::Picture& picture, std::string& out) = 0;
    // Sent on every way out, before the screen is given back: removes what
    // the output left in the terminal (its images).
    virtual std::string farewell() const { return {}; }
    // Where the output's screen lies in the terminal that draws it (the
    // whole screen unless set).
    void set_area(const OutputArea& area) { area_ = area; }
    // What `--stats` says of the picture (its size, and the largest the
    // terminal shows where it has a limit), as key=value words; or empty.
    virtual std::string stats() const { return {}; }

  protected:
    OutputArea area_;
};

}  // namespace terminal
