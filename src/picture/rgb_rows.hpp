// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Rows of 24-bit RGB (R, G, B bytes a pixel) of a picture of colour indices
// enlarged to a frame's size (frame_map). With 16 colours each channel is a
// byte shuffle of a 16-entry table (pc/simd_path) and a second shuffle lays
// the three channels' bytes side by side, 16 or 32 pixels at a time; with
// 256 (the colour pairs of a two-frame blend) a plain lookup. Repeated
// rows are copied, except on the plain path, which works out every row.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "pc/screen_picture.hpp"
#include "pc/simd_path.hpp"
#include "picture/frame_map.hpp"
#include "picture/yuv_planes.hpp"

namespace picture {

// The RGB of each colour index. An index is taken modulo `count`.
struct RgbColours {
    int count = PALETTE_COLOURS;  // 16, or 256
    std::array<pc::Rgb, PAIR_COLOURS> rgb{};
};

// map.width() x map.height() pixels of three bytes into `out`.
void fill_rgb_rows(std::span<const uint8_t, pc::SCREEN_PIXELS> indices, const RgbColours& colours,
                   const FrameMap& map, const Plane& out, SimdPath path = pc::fastest_simd_path());

}  // namespace picture
