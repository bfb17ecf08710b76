// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "terminal/terminal_layout.hpp"

#include <algorithm>
#include <string>

#include "picture/picture_area.hpp"
#include "terminal/terminal_query.hpp"

namespace terminal {

namespace {

// Where the list of ignored answers stops (a line of --stats).
constexpr size_t MAX_IGNORED = 4;
// The zero pixel fields mean "not known", so cell_size passes over them and turns to the
// terminal's answers.
constexpr TerminalSize NO_SIZE{80, 24, 0, 0};

bool real_cell(int width_px, int height_px) {
    return width_px >= 1 && height_px >= 1 && width_px <= MAX_CELL_PX && height_px <= MAX_CELL_PX;
}

// Unlike real_cell, which rejects a size, this forces it into range, so the placements below can
// divide by a cell's sides without meeting a zero.
CellSize bounded_cell(CellSize cell) {
    return {std::clamp(cell.width_px, 1, MAX_CELL_PX), std::clamp(cell.height_px, 1, MAX_CELL_PX)};
}

}  // namespace

void note_ignored(std::vector<std::string>& ignored, std::string what) {
    if (ignored.size() >= MAX_IGNORED) return;
    // The same size may be read again after every resize, and would otherwise fill the list with
    // copies.
    if (std::find(ignored.begin(), ignored.end(), what) != ignored.end()) return;
    ignored.push_back(std::move(what));
}

TerminalSize bounded_size(const TerminalSize& size, std::vector<std::string>& ignored) {
    if (size.columns < 1 || size.rows < 1 || size.columns > MAX_CELLS || size.rows > MAX_CELLS) {
        note_ignored(ignored, "window " + std::to_string(size.columns) + "x" +
                                  std::to_string(size.rows) + " cells");
        // The pixel fields are dropped too, even when they are plausible by themselves.
        return NO_SIZE;
    }
    TerminalSize bounded = size;
    // One side out of bounds makes both unknown. Zero passes without a note, as it only means that
    // no size was given.
    if (size.width_px < 0 || size.height_px < 0 || size.width_px > MAX_SCREEN_PX ||
        size.height_px > MAX_SCREEN_PX) {
        note_ignored(ignored, "window " + std::to_string(size.width_px) + "x" +
                                  std::to_string(size.height_px) + " px");
        bounded.width_px = bounded.height_px = 0;
    }
    return bounded;
}

// Tries the sources in order and takes the first that gives a believable cell. With 805 pixels
// over 80 columns, 5 are left over, so a cell size the terminal named wins; if it named none, 805
// / 80 = 10 is used.
CellSize cell_size(const TerminalSize& size, const TerminalAnswers& answers) {
    if (size.columns > 0 && size.rows > 0) {
        // Pixels that are no whole number of cells hold the window's
        // margins too (mlterm's after a resize): a cell's size as the
        // terminal says it is nearer then.
        const bool whole_cells =
            size.width_px % size.columns == 0 && size.height_px % size.rows == 0;
        const bool cell_said = real_cell(answers.cell_width_px, answers.cell_height_px);
        // At least one pixel per column and row keeps the quotients from being zero; real_cell
        // then checks the upper bound.
        if (size.width_px >= size.columns && size.height_px >= size.rows &&
            real_cell(size.width_px / size.columns, size.height_px / size.rows) &&
            (whole_cells || !cell_said)) {
            return {size.width_px / size.columns, size.height_px / size.rows};
        }
        if (real_cell(answers.cell_width_px, answers.cell_height_px)) {
            return {answers.cell_width_px, answers.cell_height_px};
        }
        if (answers.window_width_px >= size.columns && answers.window_height_px >= size.rows &&
            real_cell(answers.window_width_px / size.columns,
                      answers.window_height_px / size.rows)) {
            return {answers.window_width_px / size.columns, answers.window_height_px / size.rows};
        }
    }
    // Also reached when columns or rows is not positive, where the divisions above must not run.
    return ASSUMED_CELL;
}

CellRect place_in_cells(int columns, int rows, CellSize cell) {
    // Bounded, so that each product below fits an int (4096 x 512).
    columns = std::clamp(columns, 1, MAX_CELLS);
    rows = std::clamp(rows, 1, MAX_CELLS);
    cell = bounded_cell(cell);
    const picture::PictureArea area =
        picture::fit_picture(columns * cell.width_px, rows * cell.height_px, true);
    // Rounds to the nearest whole cell. A width of 4 pixels in cells of 10 would round to 0, so
    // the clamp keeps one column.
    const int used_columns =
        std::clamp((area.width + cell.width_px / 2) / cell.width_px, 1, columns);
    const int used_rows = std::clamp((area.height + cell.height_px / 2) / cell.height_px, 1, rows);
    // An odd spare cell goes to the right or the bottom: 53 of 80 columns leave 27, 13 of them on
    // the left.
    return {(columns - used_columns) / 2, (rows - used_rows) / 2, used_columns, used_rows};
}

PixelPlacement place_in_pixels(int columns, int rows, CellSize cell, int max_width_px,
                               int max_height_px) {
    columns = std::clamp(columns, 1, MAX_CELLS);
    // A terminal of one row still counts as having one usable row, so the height never becomes
    // zero.
    const int usable_rows = std::clamp(rows - 1, 1, MAX_CELLS);
    cell = bounded_cell(cell);
    const int width = columns * cell.width_px;
    const int height = usable_rows * cell.height_px;
    picture::PictureArea area =
        picture::fit_picture(std::min(width, std::clamp(max_width_px, 1, MAX_SCREEN_PX)),
                             std::min(height, std::clamp(max_height_px, 1, MAX_SCREEN_PX)), true);
    // The maximum may have made the fitted box smaller than the cells' area, so the picture is
    // centred again in the full width and height.
    area.x = (width - area.width) / 2;
    area.y = (height - area.height) / 2;
    // The division drops the part of a cell, which moves the picture left and up, never past the
    // right or bottom edge: x = 25 with cells of 10 starts at column 2, pixel 20.
    return {area.x / cell.width_px, area.y / cell.height_px, std::max(area.width, 1),
            std::max(area.height, 1), cell};
}

// `pixels` must be at least 1, or the widening to one pixel would point past the source; i *
// pixels must fit an int, and the bounds a uint16_t.
void share_pixels(int parts, int pixels, std::vector<uint16_t>& start, std::vector<uint16_t>& end) {
    start.resize(static_cast<size_t>(parts));
    end.resize(static_cast<size_t>(parts));
    for (int i = 0; i < parts; ++i) {
        const int first = i * pixels / parts;
        start[i] = static_cast<uint16_t>(first);
        // A part ends where the next begins, so 10 pixels in 3 parts give [0,3), [3,6), [6,10).
        // With more parts than pixels, neighbours share one: 2 pixels in 4 parts give [0,1),
        // [0,1), [1,2), [1,2).
        end[i] = static_cast<uint16_t>(std::max(first + 1, (i + 1) * pixels / parts));
    }
}

}  // namespace terminal
