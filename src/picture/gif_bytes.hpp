// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The bytes of an animated GIF of the demo where giflib is not there (the
// web page's module): the screen with the 16 default colours and a loop for
// ever, each frame of picture/gif_frame as its graphics control extension,
// image descriptor and LZW data, and the trailer - byte for byte what
// zeptool writes through giflib (record/gif_image; a test holds them to it).
#pragma once

#include <cstdint>
#include <vector>

#include "picture/gif_frame.hpp"

namespace picture {

// The GIF's start: its `width` x `height` screen of `aspect` (gif_aspect_byte).
void append_gif_start(std::vector<uint8_t>& out, int width, int height, uint8_t aspect);
// One frame: drawn over the one before, its delay and transparent colour.
void append_gif_frame(std::vector<uint8_t>& out, const GifFrameImage& image);
void append_gif_end(std::vector<uint8_t>& out);

}  // namespace picture
