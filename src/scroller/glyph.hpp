// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Draws one rotated vector glyph with three-pixel-wide lines.
#pragma once

#include <array>
#include <cstdint>

namespace demo {

inline constexpr uint16_t LETTER_COLOUR = 12;

// Screen coordinates of the current glyph's points.
extern std::array<int16_t, 17> transformed_x;
extern std::array<int16_t, 17> transformed_y;

// The glyph's origin at (x, y), turned by tilt * wave_amplitude / 100 degrees.
void draw_glyph(int16_t glyph, int16_t x, int16_t y, int16_t tilt);

// transformed_x and transformed_y as at start-up.
void reset_glyph_state();

}  // namespace demo
