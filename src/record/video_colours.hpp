// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The video writer's colours: the picture has only the 16 palette colours,
// so their YUV values are computed once (BT.709, studio range: luma 16-235,
// colour difference 16-240 around 128, tagged as such in the file) and the
// planes are filled from the colour indices. A blended frame's colours are
// mixes of two palette colours, converted by the same formula.
#pragma once

#include <array>
#include <cstdint>

#include "pc/screen_picture.hpp"

namespace record {

inline constexpr int PALETTE_SIZE = 16;

// One colour in YUV, the colour difference in 1/64 so that the mean of four
// samples is rounded once.
struct Yuv64 {
    uint8_t luma = 0;
    int cb64 = 0;
    int cr64 = 0;
};

Yuv64 yuv_of(pc::Rgb colour);

// The 16 palette colours.
using YuvPalette = std::array<Yuv64, PALETTE_SIZE>;
YuvPalette make_yuv_palette();

}  // namespace record
