// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The vector font (ZEP.QX1) and the sine/cosine table (ZEP.QX2), read once at
// start-up byte by byte through DOS.
#pragma once

#include "formats/font_format.hpp"
#include "formats/rotation_format.hpp"

#include <array>
#include <cstdint>

namespace demo {

struct GlyphPoint {
    int16_t x, y;
};
struct GlyphSegment {
    int16_t first, second;
};

// One table per field, indexed by glyph number; zeroed before loading.
struct VectorFont {
    std::array<int16_t, formats::FONT_GLYPHS> point_count;
    std::array<std::array<GlyphPoint, formats::GLYPH_POINT_LIMIT>, formats::FONT_GLYPHS> points;
    std::array<int16_t, formats::FONT_GLYPHS> segment_count;
    std::array<std::array<GlyphSegment, formats::GLYPH_SEGMENT_LIMIT>, formats::FONT_GLYPHS>
        segments;
};

// 1000 sin d and 1000 cos d for d = 0..359 degrees.
struct RotationTable {
    std::array<int16_t, formats::ROTATION_ANGLES> sine;
    std::array<int16_t, formats::ROTATION_ANGLES> cosine;
};

}  // namespace demo
