// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The page's pictures: each colour index as the RGBA bytes of its palette
// colour, opaque, whatever the index's unused high bits hold; and a blend
// made for the page as the RGBA bytes of the blend's own mix.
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

TEST(RgbaPalette, ABlendForThePageIsTheBlendsMixAsRgbaBytesOpaque) {
    // Given every pair of colours, newer over older
    pc::Picture newer{};
    pc::Picture older{};
    for (size_t i = 0; i < 256; ++i) {
        newer[i] = static_cast<uint8_t>(i / 16);
        older[i] = static_cast<uint8_t>(i % 16);
    }
    for (const uint16_t weight : {uint16_t{1}, uint16_t{64}, uint16_t{221}}) {
        // When they are blended as 0RGB and as RGBA
        picture::XrgbPicture xrgb{};
        picture::blend_pictures(newer, older, weight, xrgb);
        std::array<uint32_t, pc::SCREEN_PIXELS> words{};
        picture::blend_pictures_rgba(newer, older, weight, words);
        // Then each pixel's bytes are the mix's red, green and blue, opaque
        for (size_t i = 0; i < pc::SCREEN_PIXELS; i += i < 256 ? 1 : 997) {
            std::array<uint8_t, 4> bytes{};
            std::memcpy(bytes.data(), &words[i], bytes.size());
            EXPECT_EQ(bytes, (std::array<uint8_t, 4>{static_cast<uint8_t>(xrgb[i] >> 16),
                                                     static_cast<uint8_t>(xrgb[i] >> 8),
                                                     static_cast<uint8_t>(xrgb[i]), 0xFF}))
                << "pixel " << i << " at " << weight << "/256";
        }
    }
}

}  // namespace
