// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "terminal/sextant_canvas.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include "terminal/terminal_layout.hpp"

namespace terminal {

namespace {

// Turns a picture into coloured block characters, two pixels across and three down in each cell,
// and sends the terminal only the cells that differ from the last frame. fit must run first: it
// places the grid, divides the source pixels among the sextants and sizes the record of shown
// cells. render then averages each sextant, splits the six by brightness into a bit pattern and
// two colours, and compares the result with that record. The cursor position and current colours
// are tracked so that neighbouring cells need few escape sequences.
constexpr int SEXTANT_COLUMNS = 2;
constexpr int SEXTANT_ROWS = 3;
constexpr uint8_t ALL_SIX = 0x3F;
// Patterns that have characters of their own outside the sextant block.
constexpr uint8_t LEFT_HALF = 0x15;   // U+258C
// Bits 1, 3 and 5, the right column, since bits run left to right and then down.
constexpr uint8_t RIGHT_HALF = 0x2A;  // U+2590
constexpr char32_t FIRST_SEXTANT = 0x1FB00;

// There is no two-byte form, so codes from 0x80 to 0x7FF must not be passed; the block characters
// used here take three or four bytes. U+258C gives E2 96 8C.
void append_utf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The character that shows `pattern` (1 to 62) in the foreground colour.
char32_t sextant_character(uint8_t pattern) {
    // The halves must be taken out first, as the sum below has no place for them. Pattern 22 then
    // gives 0x1FB00 + 22 - 1 - 1 = 0x1FB14, and 62 gives 0x1FB3B.
    if (pattern == LEFT_HALF) return 0x258C;
    if (pattern == RIGHT_HALF) return 0x2590;
    // The block leaves out the empty and full patterns and the two halves.
    return FIRST_SEXTANT + pattern - 1 - (pattern > LEFT_HALF ? 1 : 0) -
           (pattern > RIGHT_HALF ? 1 : 0);
}

int luma(uint32_t rgb) {
    return 2 * static_cast<int>(rgb >> 16 & 0xFF) + 5 * static_cast<int>(rgb >> 8 & 0xFF) +
           static_cast<int>(rgb & 0xFF);
}

void append_number(std::string& out, int value) {
    char digits[12];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

// Averages the colours whose bit in `pattern` equals `in`, rounding to nearest. At least one must
// match, or the division is by zero.
uint32_t mean(const std::array<uint32_t, 6>& colours, uint8_t pattern, bool in) {
    unsigned r = 0, g = 0, b = 0, n = 0;
    for (size_t i = 0; i < colours.size(); ++i) {
        if (((pattern >> i & 1) != 0) != in) continue;
        r += colours[i] >> 16 & 0xFF;
        g += colours[i] >> 8 & 0xFF;
        b += colours[i] & 0xFF;
        ++n;
    }
    return (r + n / 2) / n << 16 | (g + n / 2) / n << 8 | (b + n / 2) / n;
}

}  // namespace

void SextantCanvas::fit(int columns, int rows, CellSize cell) {
    screen_columns_ = columns;
    cells_ = place_in_cells(columns, rows, cell);
    share_pixels(cells_.columns * SEXTANT_COLUMNS, pc::SCREEN_WIDTH, x_start_, x_end_);
    share_pixels(cells_.rows * SEXTANT_ROWS, pc::SCREEN_HEIGHT, y_start_, y_end_);
    // These zeroed cells are no record of the screen; the repaint makes render clear known_, so
    // none is skipped for matching them.
    shown_.assign(static_cast<size_t>(cells_.columns) * cells_.rows, Cell{});
    repaint_ = true;
}

void SextantCanvas::render(const pc::Picture& picture, std::string& out) {
    if (repaint_) {
        out += "\x1b[0m\x1b[2J";
        fg_ = bg_ = UNKNOWN_COLOUR;
        known_ = false;
        repaint_ = false;
    }
    int cursor_row = -1;
    int cursor_column = -1;
    for (int cy = 0; cy < cells_.rows; ++cy) {
        for (int cx = 0; cx < cells_.columns; ++cx) {
            std::array<uint32_t, 6> colours{};
            int brightest = 0;
            int darkest = 1 << 20;
            for (int i = 0; i < 6; ++i) {
                const int u = cx * SEXTANT_COLUMNS + i % SEXTANT_COLUMNS;
                const int v = cy * SEXTANT_ROWS + i / SEXTANT_COLUMNS;
                colours[i] = area_colour(picture, x_start_[u], x_end_[u], y_start_[v], y_end_[v]);
                brightest = std::max(brightest, luma(colours[i]));
                darkest = std::min(darkest, luma(colours[i]));
            }
            // The brighter half of the range is the foreground.
            uint8_t pattern = 0;
            if (brightest != darkest) {
                // Rounding up keeps the middle above the darkest and no higher than the brightest:
                // lumas 100 and 101 give 101. Both parts therefore have a pixel, and the pattern
                // is never 0 or 63 here.
                const int middle = (brightest + darkest + 1) / 2;
                for (int i = 0; i < 6; ++i) {
                    if (luma(colours[i]) >= middle) pattern |= static_cast<uint8_t>(1 << i);
                }
            }
            Cell cell{pattern, 0, 0};
            if (pattern == 0) {
                // Equal brightness can still hide different hues, so all six are averaged.
                cell.bg = terminal_colour(depth_, mean(colours, ALL_SIX, true));
            } else {
                cell.fg = terminal_colour(depth_, mean(colours, pattern, true));
                cell.bg = terminal_colour(depth_, mean(colours, pattern, false));
            }
            Cell& shown = shown_[static_cast<size_t>(cy) * cells_.columns + cx];
            if (known_ && shown == cell) continue;
            shown = cell;
            const int row = cells_.top + cy;
            const int column = cells_.left + cx;
            if (row != cursor_row || column != cursor_column) {
                out += "\x1b[";
                append_number(out, row + 1);
                out += ';';
                append_number(out, column + 1);
                out += 'H';
            }
            if (pattern == 0) {
                // A space shows no foreground, so the current one is passed back as the wanted one
                // and needs no change.
                append_colours(out, depth_, fg_, cell.bg, fg_, bg_);
                out += ' ';
            } else {
                append_colours(out, depth_, cell.fg, cell.bg, fg_, bg_);
                append_utf8(out, sextant_character(pattern));
            }
            cursor_row = row;
            cursor_column = column + 1;
            // After the last column the cursor may be waiting to wrap, so the next cell sent is
            // positioned explicitly.
            if (cursor_column >= screen_columns_) cursor_row = -1;
        }
    }
    known_ = true;
}

}  // namespace terminal
