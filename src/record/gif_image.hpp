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

#include "pc/screen_picture.hpp"
#include "picture/gif_frame.hpp"

namespace record {

using picture::GIF_BITS_PER_PIXEL;
using picture::GIF_PALETTE_SIZE;

// The 16 default colours as giflib takes them.
std::array<GifColorType, GIF_PALETTE_SIZE> gif_palette();

struct EncodedGifImage {
    std::vector<uint8_t> bytes;
    int error = 0;  // giflib's code, 0 when encoded
};

// A frame (picture/gif_frame) of a GIF whose screen is `screen_width` x
// `screen_height`, in the 16 default colours.
EncodedGifImage encode_gif_image(int screen_width, int screen_height,
                                 const picture::GifFrameImage& image);

}  // namespace record
