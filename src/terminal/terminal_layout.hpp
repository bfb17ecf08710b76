// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Where the picture goes on a terminal that shows pixels: the size of a cell
// in pixels (from what the terminal said, or assumed), the 4:3 cell
// rectangle a terminal scales an image into (kitty, iTerm2), and the 4:3
// pixel area of an image the terminal shows pixel for pixel (sixel), which
// starts at a cell's corner so that any band of it can be sent again from
// a cursor position.
//
// Every size here comes from the terminal (TIOCGWINSZ, or its answers), so
// it is bounded to what a real screen can be before anything is sized by
// it: a number beyond is ignored as if the terminal had not said it, and
// no product of bounded numbers overflows an int.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "terminal/terminal_session.hpp"

namespace terminal {

struct TerminalAnswers;

// What a real screen can be: a cell's side in pixels, a window's (or the
// largest image's) side in pixels (two 4K screens side by side are 7680
// wide), and a side in cells.
inline constexpr int MAX_CELL_PX = 512;
inline constexpr int MAX_SCREEN_PX = 8192;
inline constexpr int MAX_CELLS = 4096;

// Adds `what` to the list of answers ignored as beyond any screen (each
// once, and only the first few: the list is one line of --stats).
void note_ignored(std::vector<std::string>& ignored, std::string what);

// The size TIOCGWINSZ gave, within those bounds: columns or rows beyond
// MAX_CELLS make no size at all (80 x 24, as when it gives none), pixels
// beyond MAX_SCREEN_PX unknown ones.
TerminalSize bounded_size(const TerminalSize& size, std::vector<std::string>& ignored);

struct CellSize {
    int width_px = 0;
    int height_px = 0;
};
// Cells in the usual font when the terminal says nothing of its pixels.
inline constexpr CellSize ASSUMED_CELL{10, 20};

// From TIOCGWINSZ's pixel fields (where they are whole cells, or the
// terminal names no cell's size), else the terminal's answers (a cell's
// size, or the window's), else ASSUMED_CELL; a cell beyond MAX_CELL_PX is
// no answer.
CellSize cell_size(const TerminalSize& size, const TerminalAnswers& answers);

struct CellRect {
    int left = 0;
    int top = 0;
    int columns = 0;
    int rows = 0;
};
// The largest rectangle of cells that looks 4:3, centred, within `rows`.
// Columns and rows are taken within 1 .. MAX_CELLS and the cell within
// 1 .. MAX_CELL_PX, so any numbers give a rectangle on the screen.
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
// `max_height_px` nor MAX_SCREEN_PX on a side (bounded as above).
PixelPlacement place_in_pixels(int columns, int rows, CellSize cell, int max_width_px,
                               int max_height_px);

// Which source pixels each of `parts` cells covers when `pixels` are shared
// out among them as evenly as whole pixels allow: part i covers
// [start[i], end[i]), never empty, even where there are more parts than
// pixels.
void share_pixels(int parts, int pixels, std::vector<uint16_t>& start, std::vector<uint16_t>& end);

}  // namespace terminal
