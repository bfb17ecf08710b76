// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// ZEP.QX1, the vector font: its layout and the limits the demo's tables set.
//
// The file opens with FONT_HEADER_BYTES bytes that the demo skips (our own
// fonts put "ZEP1" there), then 64 glyph records one after another:
//
//     point count            1 byte
//     points                 count x (x + 15, y + 15), one unsigned byte each
//     segment count          1 byte
//     segments               count x (first point, second point), 1 byte each
//
// x runs right and y down from the glyph's centre of rotation. The demo's
// tables hold 16 points and 8 segments a glyph; glyph 0 is the space, whose
// 16 points are always placed whatever its record says.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace formats {

inline constexpr int16_t FONT_HEADER_BYTES = 4;
inline constexpr std::array<uint8_t, FONT_HEADER_BYTES> FONT_FILE_HEADER{'Z', 'E', 'P', '1'};
inline constexpr int16_t FONT_GLYPHS = 64;
inline constexpr int16_t GLYPH_POINT_LIMIT = 16;
inline constexpr int16_t GLYPH_SEGMENT_LIMIT = 8;
inline constexpr int16_t SPACE_GLYPH = 0;
// Each coordinate is stored as coordinate + 15 in one unsigned byte.
inline constexpr int16_t POINT_BIAS = 15;
inline constexpr int16_t COORDINATE_MIN = -POINT_BIAS;
// The renderer forms py*sine + px*cosine in 16 bits: a point at most 32 units
// from the origin keeps that sum below 32767 at every angle.
inline constexpr int POINT_RADIUS_LIMIT = 32;
// The most bytes the demo's loader reads of a font: the header and 64
// records whose counts are the largest a byte holds.
inline constexpr int COUNT_BYTE_MAX = 255;
inline constexpr size_t FONT_MOST_READ_BYTES =
    FONT_HEADER_BYTES + size_t{FONT_GLYPHS} * (2 + 2 * COUNT_BYTE_MAX + 2 * COUNT_BYTE_MAX);

}  // namespace formats
