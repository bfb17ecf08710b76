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

// The glyph for a byte that is not a command; 0 (blank) for bytes without a glyph.
int16_t glyph_for_byte(uint8_t c);

}  // namespace demo
