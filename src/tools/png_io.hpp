// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// PNG reading and writing for the data tools, through libpng. Pictures go
// out as indexed PNGs with the adapter's 16 default colours as their palette,
// so any paint program opens them and keeps to the demo's colours.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "dataset/palette_picture.hpp"
#include "files/file_set.hpp"
#include "pc/screen_picture.hpp"

namespace tools {

// The one size a picture must have, and what it is for.
struct ImageSize {
    int width = 0;
    int height = 0;
    const char* what = "a picture";
};
// A logo frame's size: the whole screen.
inline constexpr ImageSize LOGO_PICTURE_SIZE{pc::SCREEN_WIDTH, pc::SCREEN_HEIGHT, "a logo frame"};
// The most pixels a picture may have: the header alone decides how much
// memory decoding takes, so a larger one is refused before it is decoded.
inline constexpr long MAX_PICTURE_PIXELS = 1L << 24;

// Any PNG, converted to 8-bit RGB (alpha dropped, composed onto black).
// errors::InputError "NAME: ..." when it cannot be decoded, when its header
// gives more than MAX_PICTURE_PIXELS, or, with `required`, another size:
// those are refused from the header, before any pixel is decoded.
dataset::RgbImage decode_png(std::span<const uint8_t> png, const std::string& name,
                             std::optional<ImageSize> required = std::nullopt);
dataset::RgbImage read_png(const std::filesystem::path& path,
                           std::optional<ImageSize> required = std::nullopt);

// An indexed PNG of width x height palette indices (0 to 15).
files::Bytes encode_indexed_png(int width, int height, std::span<const uint8_t> indices);
files::Bytes encode_picture_png(const pc::Picture& picture);

}  // namespace tools
