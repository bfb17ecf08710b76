// PNG reading and writing for the data tools, through libpng. Pictures go
// out as indexed PNGs with the adapter's 16 default colours as their palette,
// so any paint program opens them and keeps to the demo's colours.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "files/file_set.hpp"
#include "pc/picture.hpp"

namespace tools {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // three bytes a pixel, rows top first
};

// Any PNG, converted to 8-bit RGB (alpha dropped, composed onto black).
// files::InputError "NAME: ..." when it cannot be decoded.
RgbImage decode_png(std::span<const uint8_t> png, const std::string& name);
RgbImage read_png(const std::filesystem::path& path);

// A 320x200 picture in the default palette. Another size is refused; so is a
// colour outside the palette, naming the first such pixel, unless `nearest`
// maps every colour to the closest palette entry.
pc::Picture picture_from_image(const RgbImage& image, bool nearest, const std::string& name);

// The palette index closest to a colour (squared distance in RGB; the lower
// index wins a tie).
uint8_t nearest_palette_index(uint8_t r, uint8_t g, uint8_t b);

// An indexed PNG of width x height palette indices (0 to 15).
files::Bytes encode_indexed_png(int width, int height, std::span<const uint8_t> indices);
files::Bytes encode_picture_png(const pc::Picture& picture);

}  // namespace tools
