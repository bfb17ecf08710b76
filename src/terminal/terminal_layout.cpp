// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "terminal/terminal_layout.hpp"

#include <algorithm>

#include "picture/picture_area.hpp"
#include "terminal/terminal_query.hpp"

namespace terminal {

CellSize cell_size(const TerminalSize& size, const TerminalAnswers& answers) {
    if (size.columns > 0 && size.rows > 0) {
        // Pixels that are no whole number of cells hold the window's
        // margins too (mlterm's after a resize): a cell's size as the
        // terminal says it is nearer then.
        const bool whole_cells =
            size.width_px % size.columns == 0 && size.height_px % size.rows == 0;
        const bool cell_said = answers.cell_width_px > 0 && answers.cell_height_px > 0;
        if (size.width_px >= size.columns && size.height_px >= size.rows &&
            (whole_cells || !cell_said)) {
            return {size.width_px / size.columns, size.height_px / size.rows};
        }
        if (answers.cell_width_px > 0 && answers.cell_height_px > 0) {
            return {answers.cell_width_px, answers.cell_height_px};
        }
        if (answers.window_width_px >= size.columns && answers.window_height_px >= size.rows) {
            return {answers.window_width_px / size.columns, answers.window_height_px / size.rows};
        }
    }
    return ASSUMED_CELL;
}

CellRect place_in_cells(int columns, int rows, CellSize cell) {
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    const picture::PictureArea area =
        picture::fit_picture(columns * cell.width_px, rows * cell.height_px, true);
    const int used_columns =
        std::clamp((area.width + cell.width_px / 2) / cell.width_px, 1, columns);
    const int used_rows = std::clamp((area.height + cell.height_px / 2) / cell.height_px, 1, rows);
    return {(columns - used_columns) / 2, (rows - used_rows) / 2, used_columns, used_rows};
}

PixelPlacement place_in_pixels(int columns, int rows, CellSize cell, int max_width_px,
                               int max_height_px) {
    columns = std::max(columns, 1);
    const int usable_rows = std::max(rows - 1, 1);
    const int width = columns * cell.width_px;
    const int height = usable_rows * cell.height_px;
    picture::PictureArea area =
        picture::fit_picture(std::min(width, max_width_px), std::min(height, max_height_px), true);
    area.x = (width - area.width) / 2;
    area.y = (height - area.height) / 2;
    return {area.x / cell.width_px, area.y / cell.height_px, std::max(area.width, 1),
            std::max(area.height, 1), cell};
}

void share_pixels(int parts, int pixels, std::vector<uint16_t>& start, std::vector<uint16_t>& end) {
    start.resize(static_cast<size_t>(parts));
    end.resize(static_cast<size_t>(parts));
    for (int i = 0; i < parts; ++i) {
        const int first = i * pixels / parts;
        start[i] = static_cast<uint16_t>(first);
        end[i] = static_cast<uint16_t>(std::max(first + 1, (i + 1) * pixels / parts));
    }
}

}  // namespace terminal
