// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The adapter's default palette as RGBA words (red in the low byte, opaque
// alpha in the high one: a browser's ImageData, little-endian), and the
// picture of colour indices turned into them. The page's screen and its
// exports both use this one table, and a blend for the page
// (picture/picture_blend) makes its words by the same rgba_word.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "pc/screen_picture.hpp"

namespace picture {

inline constexpr uint32_t RGBA_OPAQUE = 0xFF000000u;

constexpr uint32_t rgba_word(const pc::Rgb& c) {
    return uint32_t{c.r} | uint32_t{c.g} << 8 | uint32_t{c.b} << 16 | RGBA_OPAQUE;
}

inline constexpr std::array<uint32_t, 16> RGBA_PALETTE = [] {
    std::array<uint32_t, 16> words{};
    for (size_t i = 0; i < words.size(); ++i) words[i] = rgba_word(pc::DEFAULT_PALETTE[i]);
    return words;
}();

// `out` (as many words as the picture has pixels) from `picture`'s indices.
void to_rgba(const pc::Picture& picture, std::span<uint32_t, pc::SCREEN_PIXELS> out);

}  // namespace picture
