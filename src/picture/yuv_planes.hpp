// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// 4:2:0 YUV planes of a picture of colour indices enlarged to a frame's size
// (frame_map): each luma sample is its pixel's colour's, each colour
// difference the mean of its 2x2 block of the enlarged picture's, rounded
// once. With 16 colours the lookups are byte shuffles of 16-entry tables
// (pc/simd_path), 16 or 32 pixels at a time; with 256 (the colour pairs of a
// two-frame blend) plain lookups. Either way each row is worked out once
// and repeated rows copied; the plain path works out every pixel, the
// reference the others are tested against.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "pc/screen_picture.hpp"
#include "pc/simd_path.hpp"
#include "picture/frame_map.hpp"

namespace picture {

inline constexpr int PALETTE_COLOURS = 16;
inline constexpr int PAIR_COLOURS = PALETTE_COLOURS * PALETTE_COLOURS;

// The YUV of each colour index, the colour differences in 1/64 of a step so
// that the mean of four is rounded once. An index is taken modulo `count`.
struct YuvColours {
    int count = PALETTE_COLOURS;  // 16, or 256
    std::array<uint8_t, PAIR_COLOURS> luma{};
    std::array<uint16_t, PAIR_COLOURS> cb64{};
    std::array<uint16_t, PAIR_COLOURS> cr64{};
};

// Luma map.width() x map.height(); colour differences half as wide and as
// tall, rounded up (an odd edge's block counts its last row or column twice).
struct YuvPlanes {
    Plane luma;
    Plane cb;
    Plane cr;
};

void fill_yuv_planes(std::span<const uint8_t, pc::SCREEN_PIXELS> indices, const YuvColours& colours,
                     const FrameMap& map, const YuvPlanes& out,
                     SimdPath path = pc::fastest_simd_path());

}  // namespace picture
