// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The one PNG encoder of zep (through libpng): pictures of palette indices
// go out as 4-bit paletted PNGs, so any paint program opens them and keeps
// to their colours, optionally enlarged by whole factors and with the shape
// of their pixels stored in pHYs. Failures are OutputErrors naming the file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string_view>

#include "files/atomic_file.hpp"
#include "files/read_file.hpp"

namespace png {

struct PaletteColour {
    uint8_t r, g, b;
};

// width x height palette indices (0 to 15), rows top first.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::span<const uint8_t> indices;
    std::span<const PaletteColour> palette;  // at most 16 colours
    // Each source pixel becomes scale_x x scale_y pixels.
    int scale_x = 1;
    int scale_y = 1;
    // The shape of one source pixel on its screen (pixel_width wide by
    // pixel_height tall); stored in pHYs when given.
    int pixel_width = 1;
    int pixel_height = 1;
};

void write_png(std::FILE* stream, const IndexedImage& image);
// The most bytes write_png gives for a picture of width x height pixels
// (after scaling), whatever it shows: its rows stored, not compressed.
uintmax_t png_size_bound(int width, int height);
files::Bytes encode_png(const IndexedImage& image);
// Written atomically; synced to the disk unless one picture among many.
void save_png(const std::filesystem::path& path, const IndexedImage& image,
              files::Durability durability = files::Durability::Synced);
// Saves as `dir`/`prefix`NNNN.png with the first number from 1 whose file
// does not exist yet; never replaces a file. Returns the path written.
std::filesystem::path save_numbered_png(const std::filesystem::path& dir, std::string_view prefix,
                                        const IndexedImage& image);

}  // namespace png
