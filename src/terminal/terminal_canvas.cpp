// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "terminal/terminal_canvas.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include "terminal/terminal_layout.hpp"

namespace terminal {

namespace {

// A cell is 1 pixel wide and 2 tall; the picture is 4:3 on the screen.
constexpr int ASPECT_WIDTH = 4;
constexpr int ASPECT_HEIGHT = 3;
constexpr int DEFAULT_CELL_WIDTH = 1;
constexpr int DEFAULT_CELL_HEIGHT = 2;
constexpr std::string_view UPPER_HALF_BLOCK = "\xE2\x96\x80";  // U+2580

void append_number(std::string& out, unsigned value) {
    char digits[12];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

}  // namespace

void TerminalCanvas::resize(int columns, int rows, int cell_width, int cell_height) {
    // Bounded as the layout bounds them, so that every product below fits.
    screen_columns_ = std::clamp(columns, 0, MAX_CELLS);
    screen_rows_ = std::clamp(rows, 0, MAX_CELLS);
    if (cell_width <= 0 || cell_height <= 0) {
        cell_width = DEFAULT_CELL_WIDTH;
        cell_height = DEFAULT_CELL_HEIGHT;
    }
    cell_width = std::min(cell_width, MAX_CELL_PX);
    cell_height = std::min(cell_height, MAX_CELL_PX);
    // C columns and R rows look C * cw by R * ch: 4:3 when R = 3 C cw / (4 ch).
    const auto rows_for = [&](int c) {
        return static_cast<int>(
            (int64_t{c} * cell_width * ASPECT_HEIGHT * 2 + int64_t{ASPECT_WIDTH} * cell_height) /
            (int64_t{2} * ASPECT_WIDTH * cell_height));
    };
    int c = screen_columns_;
    int r = rows_for(c);
    if (r > screen_rows_) {
        r = screen_rows_;
        c = static_cast<int>(
            (int64_t{r} * cell_height * ASPECT_WIDTH * 2 + int64_t{ASPECT_HEIGHT} * cell_width) /
            (int64_t{2} * ASPECT_HEIGHT * cell_width));
        c = std::min(c, screen_columns_);
    }
    area_ = {(screen_columns_ - c) / 2, (screen_rows_ - r) / 2, c, r};

    share_pixels(c, pc::SCREEN_WIDTH, x_start_, x_end_);
    share_pixels(2 * r, pc::SCREEN_HEIGHT, y_start_, y_end_);
    cells_.assign(static_cast<size_t>(c) * static_cast<size_t>(r) * 2, 0);
    shown_.assign(cells_.size(), UNKNOWN_COLOUR);
    repaint_ = true;
}

void TerminalCanvas::render(const pc::Picture& picture, std::string& out) {
    if (repaint_) {
        out += "\x1b[0m\x1b[2J";
        // The screen was just cleared, so no cell may count as shown.
        std::fill(shown_.begin(), shown_.end(), UNKNOWN_COLOUR);
        fg_ = bg_ = UNKNOWN_COLOUR;
        repaint_ = false;
    }
    const int columns = area_.columns;
    const int pixel_rows = 2 * area_.rows;
    // Each half cell is one colour of the source pixels it covers.
    for (int v = 0; v < pixel_rows; ++v) {
        for (int u = 0; u < columns; ++u) {
            const uint32_t colour = terminal_colour(
                depth_, area_colour(picture, x_start_[u], x_end_[u], y_start_[v], y_end_[v]));
            // Half row v belongs to cell row v / 2: with 64 columns, v = 5 and u = 3 land at (2 *
            // 64 + 3) * 2 + 1 = 263, a bottom half.
            cells_[(static_cast<size_t>(v / 2) * columns + u) * 2 + (v % 2)] = colour;
        }
    }

    int cursor_row = -1;
    int cursor_column = -1;
    for (int cy = 0; cy < area_.rows; ++cy) {
        for (int cx = 0; cx < columns; ++cx) {
            const size_t i = (static_cast<size_t>(cy) * columns + cx) * 2;
            const uint32_t top = cells_[i];
            const uint32_t bottom = cells_[i + 1];
            if (top == shown_[i] && bottom == shown_[i + 1]) continue;
            const int row = area_.top + cy;
            const int column = area_.left + cx;
            // Neighbouring changed cells in a row follow the cursor by themselves; a skipped cell
            // breaks the chain and costs a new position, counted from 1.
            if (row != cursor_row || column != cursor_column) {
                out += "\x1b[";
                append_number(out, static_cast<unsigned>(row + 1));
                out += ';';
                append_number(out, static_cast<unsigned>(column + 1));
                out += 'H';
            }
            if (top == bottom) {
                append_colours(out, depth_, fg_, top, fg_,
                               bg_);  // a space shows only the background
                out += ' ';
            } else {
                append_colours(out, depth_, top, bottom, fg_, bg_);
                out += UPPER_HALF_BLOCK;
            }
            shown_[i] = top;
            shown_[i + 1] = bottom;
            cursor_row = row;
            cursor_column = column + 1;
            // At the last column the cursor waits to wrap: place it anew.
            if (cursor_column >= screen_columns_) cursor_row = -1;
        }
    }
}

}  // namespace terminal
