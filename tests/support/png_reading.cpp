// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "support/png_reading.hpp"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>

namespace testing_support {

namespace {

// Decodes a PNG through libpng into a header, a palette and one byte per pixel. read_png opens the
// file and owns the row pointers and the image, while decode_png fills them. The vectors live in
// the caller because a libpng error jumps out of the calls below, back to the setjmp.
bool decode_png(std::FILE* file, PngImage& image, std::vector<png_bytep>& rows) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Returns 0 when first called; an error in a later libpng call comes back here with a nonzero
    // value, and the read structures are freed before reporting failure.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    image.width = png_get_image_width(png, info);
    image.height = png_get_image_height(png, info);
    image.bit_depth = png_get_bit_depth(png, info);
    image.colour_type = png_get_color_type(png, info);
    png_colorp colours = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &colours, &count) != 0) {
        for (int i = 0; i < count; ++i) {
            image.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
        }
    }
    // Without a pHYs chunk the fields keep their defaults, so phys_unit stays -1.
    png_get_pHYs(png, info, &image.phys_x, &image.phys_y, &image.phys_unit);
    // Spreads 1, 2 and 4 bit pixels out to a byte each, as the buffer below expects; it has to be
    // set before png_read_update_info.
    png_set_packing(png);
    png_read_update_info(png, info);
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    rows.resize(image.height);
    for (png_uint_32 y = 0; y < image.height; ++y) rows[y] = image.pixels.data() + y * image.width;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

PngImage read_png(const std::filesystem::path& path) {
    PngImage image;
    std::vector<png_bytep> rows;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    EXPECT_NE(file, nullptr) << path;
    if (file == nullptr) return image;
    EXPECT_TRUE(decode_png(file, image, rows)) << path;
    std::fclose(file);
    return image;
}

}  // namespace testing_support
