// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "record/video_colours.hpp"

#include <cmath>

namespace record {

namespace {

// BT.709's luma weights and the studio range's spans.
constexpr double KR = 0.2126;
constexpr double KB = 0.0722;
constexpr double LUMA_BLACK = 16;
constexpr double LUMA_SPAN = 219;
constexpr double CHROMA_ZERO = 128;
constexpr double CHROMA_SPAN = 224;
constexpr double CHANNEL_MAX = 255;
constexpr double CHROMA_UNITS = 64;

}  // namespace

Yuv64 yuv_of(pc::Rgb colour) {
    const double r = colour.r / CHANNEL_MAX;
    const double g = colour.g / CHANNEL_MAX;
    const double b = colour.b / CHANNEL_MAX;
    // Green takes what the other two weights leave, so a grey has y equal to its channels and both
    // differences come out at 8192, which is 128 in 1/64.
    const double y = KR * r + (1 - KR - KB) * g + KB * b;
    Yuv64 yuv;
    yuv.luma = static_cast<uint8_t>(std::lround(LUMA_BLACK + LUMA_SPAN * y));
    // b - y stays within 1 - KB either way, so the quotient is at most a half: pure blue gives 128
    // + 112 = 240, kept as 15360.
    yuv.cb64 = static_cast<int>(
        std::lround(CHROMA_UNITS * (CHROMA_ZERO + CHROMA_SPAN * (b - y) / (2 * (1 - KB)))));
    yuv.cr64 = static_cast<int>(
        std::lround(CHROMA_UNITS * (CHROMA_ZERO + CHROMA_SPAN * (r - y) / (2 * (1 - KR)))));
    return yuv;
}

YuvPalette make_yuv_palette() {
    YuvPalette palette;
    // Entry i keeps the palette's own order, so a colour index looks up its YUV directly.
    for (int i = 0; i < PALETTE_SIZE; ++i) palette[i] = yuv_of(pc::DEFAULT_PALETTE[i]);
    return palette;
}

}  // namespace record
