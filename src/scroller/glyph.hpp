// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Draws one rotated vector glyph with three-pixel-wide lines.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace demo {

inline constexpr uint16_t LETTER_COLOUR = 12;
// Room for the screen coordinates of one glyph's points.
inline constexpr size_t GLYPH_POINT_ROOM = 17;

}  // namespace demo
