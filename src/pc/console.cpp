// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The DOS console in mode 0Dh as the BIOS teletype draws it: 40 x 25 cells
// of 8 x 8 pixels in light grey, a new line at the bottom scrolling the page
// up by one text row, and the few control characters DOS passes on.
#include "pc/console.hpp"

#include "pc/console_font.hpp"
#include "pc/page_geometry.hpp"

namespace pc {

namespace {

constexpr int CONSOLE_COLUMNS = 40;
constexpr int CONSOLE_ROWS = 25;
constexpr int CELL_PIXELS = 8;
constexpr uint16_t CELL_ROW_BYTES = CONSOLE_COLUMNS * CELL_PIXELS;  // 320: one text row per plane
constexpr uint8_t CONSOLE_COLOUR = 7;  // light grey, the BIOS's default text attribute
constexpr int TAB_STOP = 8;            // DOS expands a tab to the next multiple of 8

}  // namespace

void Console::write(Adapter& adapter, uint16_t base, std::string_view text) {
    const auto new_line = [&] {
        if (++row_ < CONSOLE_ROWS) return;
        row_ = CONSOLE_ROWS - 1;
        // Scroll the page up by one text row and blank the bottom row.
        for (uint16_t i = 0; i < PAGE_PLANE_BYTES; ++i) {
            const uint16_t to = static_cast<uint16_t>(base + i);
            const bool from_page = i + CELL_ROW_BYTES < PAGE_PLANE_BYTES;
            for (int plane = 0; plane < 4; ++plane) {
                const uint8_t byte =
                    from_page
                        ? adapter.plane_byte(plane, static_cast<uint16_t>(to + CELL_ROW_BYTES))
                        : 0;
                adapter.set_plane_byte(plane, to, byte);
            }
        }
    };
    const auto put_glyph = [&](char c) {
        const ConsoleGlyph& glyph = console_glyph(c);
        const uint16_t cell = static_cast<uint16_t>(base + row_ * CELL_ROW_BYTES + column_);
        for (int line = 0; line < CELL_PIXELS; ++line) {
            const uint16_t offset = static_cast<uint16_t>(cell + line * CONSOLE_COLUMNS);
            for (int plane = 0; plane < 4; ++plane) {
                const bool lit = (CONSOLE_COLOUR >> plane) & 1;
                adapter.set_plane_byte(plane, offset, lit ? glyph[line] : 0);
            }
        }
        if (++column_ == CONSOLE_COLUMNS) {
            column_ = 0;
            new_line();
        }
    };
    for (const char c : text) {
        switch (c) {
            case '\n':
                new_line();
                break;
            case '\r':
                column_ = 0;
                break;
            case '\b':
                if (column_ > 0) --column_;
                break;
            case '\a':
                break;  // the bell makes no picture
            case '\t':
                do {
                    put_glyph(' ');
                } while (column_ % TAB_STOP != 0);
                break;
            default:
                put_glyph(c);
                break;
        }
    }
}

}  // namespace pc
