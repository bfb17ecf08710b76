// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The page's pictures: each colour index as the RGBA bytes of its palette
// colour, opaque, whatever the index's unused high bits hold; and a blend's
// mix as the RGBA bytes of its colour.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "picture/picture_blend.hpp"
#include "picture/rgba_palette.hpp"

namespace {

TEST(RgbaPalette, EachIndexGivesItsPaletteColourAsRgbaBytesOpaque) {
    pc::Picture picture{};
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i % 256);
    std::array<uint32_t, pc::SCREEN_PIXELS> words{};
    picture::to_rgba(picture, words);
    for (size_t i = 0; i < 256; ++i) {
        std::array<uint8_t, 4> bytes{};
        std::memcpy(bytes.data(), &words[i], bytes.size());  // as the page reads them
        const pc::Rgb& colour = pc::DEFAULT_PALETTE[i % 16];
        EXPECT_EQ(bytes, (std::array<uint8_t, 4>{colour.r, colour.g, colour.b, 0xFF})) << i;
    }
    EXPECT_EQ(words[pc::SCREEN_PIXELS - 1],
              picture::RGBA_PALETTE[(pc::SCREEN_PIXELS - 1) % 256 % 16]);
}

TEST(RgbaPalette, ABlendsMixGivesItsColourAsRgbaBytesOpaque) {
    // Given colour 12 (light red) over colour 1 (blue) and the other way round
    pc::Picture newer{};
    pc::Picture older{};
    newer[0] = 12;
    older[0] = 1;
    newer[1] = 1;
    older[1] = 12;
    picture::XrgbPicture mixed{};
    picture::blend_pictures(newer, older, 64, mixed);
    // When the mix becomes RGBA
    std::array<uint32_t, pc::SCREEN_PIXELS> words{};
    picture::to_rgba(mixed, words);
    // Then each pixel's bytes are the mix's red, green and blue, opaque
    for (size_t i = 0; i < 2; ++i) {
        std::array<uint8_t, 4> bytes{};
        std::memcpy(bytes.data(), &words[i], bytes.size());
        const uint32_t xrgb = mixed[i];
        EXPECT_EQ(bytes, (std::array<uint8_t, 4>{static_cast<uint8_t>(xrgb >> 16),
                                                 static_cast<uint8_t>(xrgb >> 8),
                                                 static_cast<uint8_t>(xrgb), 0xFF}))
            << i;
    }
    EXPECT_NE(words[0], words[1]);
    EXPECT_EQ(words[2], picture::RGBA_PALETTE[0]);
}

}  // namespace
