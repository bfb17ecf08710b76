// The vector font (ZEP.QX1) and the sine/cosine table (ZEP.QX2), read once at
// start-up byte by byte through DOS.
#pragma once

#include <array>
#include <cstdint>

namespace zep {

inline constexpr int16_t MAX_GLYPHS = 64;
inline constexpr int16_t MAX_GLYPH_POINTS = 16;
inline constexpr int16_t MAX_GLYPH_SEGMENTS = 8;
inline constexpr int16_t POINT_BIAS = 15;
inline constexpr int16_t ANGLES = 360;

struct GlyphPoint {
    int16_t x, y;
};
struct GlyphSegment {
    int16_t first, second;
};

// One table per field, indexed by glyph number; zeroed before loading.
struct VectorFont {
    std::array<int16_t, MAX_GLYPHS> point_count;
    std::array<std::array<GlyphPoint, MAX_GLYPH_POINTS>, MAX_GLYPHS> points;
    std::array<int16_t, MAX_GLYPHS> segment_count;
    std::array<std::array<GlyphSegment, MAX_GLYPH_SEGMENTS>, MAX_GLYPHS> segments;
};

// 1000 sin d and 1000 cos d for d = 0..359 degrees.
struct RotationTable {
    std::array<int16_t, ANGLES> sine;
    std::array<int16_t, ANGLES> cosine;
};

extern VectorFont vector_font;
extern RotationTable rotation_table;

// Each returns false (after writing its message) when the file cannot be opened.
bool load_font();
bool load_rotation_table();

// Both tables zeroed.
void reset_font_state();

}  // namespace zep
