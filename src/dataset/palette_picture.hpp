// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// A picture of the data tools in 8-bit RGB, and the demo's 320x200 picture
// in the 16 default colours made from it: the logo frames' way in, apart
// from the PNG decoder so that the web page, which decodes its pictures
// itself, takes them by the same rules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/screen_picture.hpp"

namespace dataset {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // three bytes a pixel, rows top first
};

// A 320x200 picture in the default palette. Another size is refused; so is a
// colour outside the palette, naming the first such pixel, unless `nearest`
// maps every colour to the closest palette entry.
pc::Picture picture_from_image(const RgbImage& image, bool nearest, const std::string& name);

// The palette index closest to a colour (squared distance in RGB; the lower
// index wins a tie).
uint8_t nearest_palette_index(uint8_t r, uint8_t g, uint8_t b);

}  // namespace dataset
