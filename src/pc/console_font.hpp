// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The console's 8 x 8 character cells: our own pixel font for printable
// ASCII, drawn by the BIOS teletype in graphics mode.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

// Eight pixel rows, top first; bit 7 of a row is its leftmost pixel.
using ConsoleGlyph = std::array<uint8_t, 8>;

inline constexpr char CONSOLE_FIRST_CHAR = ' ';
inline constexpr char CONSOLE_LAST_CHAR = '~';

// The glyph of `c`; characters outside ' '..'~' get a hollow box.
const ConsoleGlyph& console_glyph(char c);

}  // namespace pc
