// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The glyph renderer: turns one glyph of the vector font about its origin by
// the caller's tilt scaled with the wave amplitude, places it on the screen
// and joins its points with three-pixel-wide lines in the letter colour.
//
// The turn is pure integer work on the sine/cosine table (1000 sin, 1000 cos):
// the products are formed exactly and each sum is divided by 1000 on its own,
// truncating toward zero, so that opposite points land on opposite offsets.
// The font comes from a file, so a glyph number, a count or a point index that
// would reach outside the tables draws nothing instead.
#include "scroller/glyph.hpp"

#include "driver/demo.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "driver/font_files.hpp"
#include "planar/thick_line.hpp"
#include "scroller/scroller.hpp"

namespace demo {

namespace {

constexpr int32_t PERCENT = 100;                         // wave_amplitude is in percent
constexpr int32_t TABLE_SCALE = 1000;                    // the table holds sin and cos times 1000
constexpr int32_t FULL_TURN = formats::ROTATION_ANGLES;  // degrees

int16_t wrap16(int64_t value) {
    return static_cast<int16_t>(static_cast<uint16_t>(value));
}

// tilt x amplitude / 100, truncated toward zero, one turn added when negative.
// The callers' tilts and amplitudes always land in 0..359 here; anything else
// is brought into the table's range rather than read outside it.
size_t glyph_angle(int16_t tilt, int16_t wave_amplitude) {
    int32_t angle = int32_t{tilt} * wave_amplitude / PERCENT;
    if (angle < 0) angle += FULL_TURN;
    if (angle < 0 || angle >= FULL_TURN) angle = ((angle % FULL_TURN) + FULL_TURN) % FULL_TURN;
    return static_cast<size_t>(angle);
}

// sum / 1000, truncated toward zero. The sums of the demo's tables fit 32
// bits, where the compilers divide by multiplying (WebAssembly has no 64-bit
// high multiply, so a 64-bit division stays a division there); any other
// sum is divided in 64 bits, with the same truncation.
int64_t scale_down(int64_t sum) {
    if (sum >= std::numeric_limits<int32_t>::min() && sum <= std::numeric_limits<int32_t>::max()) {
        return static_cast<int32_t>(sum) / TABLE_SCALE;
    }
    return sum / TABLE_SCALE;
}

bool is_point(int16_t index, int16_t point_count) {
    return index >= 0 && index < point_count;
}

}  // namespace

void Demo::draw_glyph(int16_t glyph, int16_t x, int16_t y, int16_t tilt) {
    if (glyph < 0 || glyph >= formats::FONT_GLYPHS) return;
    const auto g = static_cast<size_t>(glyph);
    const size_t angle = glyph_angle(tilt, wave_amplitude);
    // Each product of two 16-bit values fits 32 bits; 64 bits hold their
    // sums exactly for any table and point values.
    const int32_t s = rotation_table.sine[angle];
    const int32_t c = rotation_table.cosine[angle];

    // The loader already holds the counts to the tables' room; holding them
    // again here keeps the renderer inside its arrays whoever filled the font.
    const int16_t point_count = std::min(vector_font.point_count[g], formats::GLYPH_POINT_LIMIT);
    const int16_t segment_count =
        std::min(vector_font.segment_count[g], formats::GLYPH_SEGMENT_LIMIT);

    for (int16_t j = 0; j < point_count; ++j) {
        const auto [px, py] = vector_font.points[g][static_cast<size_t>(j)];
        const int64_t turned_x = scale_down(int64_t{py * s} + px * c);
        const int64_t turned_y = scale_down(int64_t{py * c} - px * s);
        transformed_x[static_cast<size_t>(j)] = wrap16(x + turned_x);
        transformed_y[static_cast<size_t>(j)] = wrap16(y + turned_y);
    }

    for (int16_t k = 0; k < segment_count; ++k) {
        const auto [first, second] = vector_font.segments[g][static_cast<size_t>(k)];
        // A segment that names a point this glyph does not have would draw
        // from whatever an earlier glyph left behind: skip it.
        if (!is_point(first, point_count) || !is_point(second, point_count)) continue;
        const auto a = static_cast<size_t>(first);
        const auto b = static_cast<size_t>(second);
        draw_thick_line(transformed_x[a], transformed_y[a], transformed_x[b], transformed_y[b],
                        LETTER_COLOUR);
    }
}

}  // namespace demo
