// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// A PNG read back with libpng as any other program reads it: its header,
// palette, pixel shape and the palette index of every pixel.
#pragma once

#include <png.h>

#include <filesystem>
#include <vector>

#include "pc/screen_picture.hpp"

namespace testing_support {

struct PngImage {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bit_depth = 0;
    int colour_type = 0;
    std::vector<pc::Rgb> palette;
    png_uint_32 phys_x = 0;
    png_uint_32 phys_y = 0;
    int phys_unit = -1;
    std::vector<uint8_t> pixels;  // one index per pixel
};

// Fails the test (and gives an empty image) where the file is no PNG.
PngImage read_png(const std::filesystem::path& path);

}  // namespace testing_support
