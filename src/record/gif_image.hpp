// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// One frame of an animated GIF encoded on its own by giflib: its graphics
// control extension, image descriptor and LZW data, the bytes that follow
// one another in the file. Each image's LZW starts afresh, so frames can be
// encoded on several threads at once and their bytes written in order (the
// GIF writer does), the same bytes as one encoder writing them in turn.
#pragma once

#include <gif_lib.h>

#include <array>
#include <cstdint>
#include <vector>

#include "pc/picture.hpp"

namespace record {

inline constexpr int GIF_PALETTE_SIZE = 16;
inline constexpr int GIF_BITS_PER_PIXEL = 4;  // the fewest for 16 colours

// The 16 default colours as giflib takes them.
std::array<GifColorType, GIF_PALETTE_SIZE> gif_palette();

struct GifImage {
    int screen_width = 0;
    int screen_height = 0;
    GraphicsControlBlock control{};
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<GifPixelType> pixels;  // width x height, rows top first
};

struct EncodedGifImage {
    std::vector<uint8_t> bytes;
    int error = 0;  // giflib's code, 0 when encoded
};

// In the 16 default colours.
EncodedGifImage encode_gif_image(GifImage image);

}  // namespace record
