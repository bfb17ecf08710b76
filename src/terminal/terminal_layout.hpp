// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Where the picture goes on a terminal that shows pixels: the size of a cell
// in pixels (from what the terminal said, or assumed), the 4:3 cell
// rectangle a terminal scales an image into (kitty, iTerm2), and the 4:3
// pixel area of an image the terminal shows pixel for pixel (sixel), which
// starts at a cell's corner so that any band of it can be sent again from
// a cursor position.
#pragma once

#include <cstdint>
#include <vector>

#include "terminal/terminal_session.hpp"

namespace terminal {

struct TerminalAnswers;

struct CellSize {
    int width_px = 0;
    int height_px = 0;
};
// Cells in the usual font when the terminal says nothing of its pixels.
inline constexpr CellSize ASSUMED_CELL{10, 20};

// From TIOCGWINSZ's pixel fields (where they are whole cells, or the
// terminal names no cell's size), else the terminal's answers (a cell's
// size, or the window's), else ASSUMED_CELL.
CellSize cell_size(const TerminalSize& size, const TerminalAnswers& answers);

struct CellRect {
    int left = 0;
    int top = 0;
    int columns = 0;
    int rows = 0;
};
// The largest rectangle of cells that looks 4:3, centred, within `rows`.
CellRect place_in_cells(int columns, int rows, CellSize cell);

struct PixelPlacement {
    int left = 0;  // the cell of the picture's top left corner
    int top = 0;
    int width_px = 0;  // 4:3
    int height_px = 0;
    CellSize cell;
};
// The largest 4:3 pixel area within the cells above the last row (an image
// that reaches the last row would scroll the screen), near the centre with
// its corner on a cell's, and no larger than `max_width_px` by
// `max_height_px`.
PixelPlacement place_in_pixels(int columns, int rows, CellSize cell, int max_width_px,
                               int max_height_px);

// Which source pixels each of `parts` cells covers when `pixels` are shared
// out among them as evenly as whole pixels allow: part i covers
// [start[i], end[i]), never empty, even where there are more parts than
// pixels.
void share_pixels(int parts, int pixels, std::vector<uint16_t>& start, std::vector<uint16_t>& end);

}  // namespace terminal
