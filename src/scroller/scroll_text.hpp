// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The scroll text and its reader: bytes become glyph indices, and seven
// lower-case letters are commands that steer the scroller.
#pragma once

#include <cstdint>
#include <span>

namespace demo {

// The built-in text: 4484 bytes and its NUL (the span includes the NUL).
std::span<const uint8_t> builtin_scroll_text();

// The text being shown, read at text_index.
extern const uint8_t* scroll_text;
extern int16_t text_index;

// Shows another text (which must end with z); nullptr returns to the built-in one.
void set_scroll_text(const uint8_t* text);

// The glyph for a byte that is not a command; 0 (blank) for bytes without a glyph.
int16_t glyph_for_byte(uint8_t c);

// Reads the next byte for letter slot `slot` and acts on it. True for the
// command letters a, b, c, d, f and g.
bool fetch_character(int16_t slot);

// text_index 0, the built-in text.
void reset_scroll_text_state();

}  // namespace demo
