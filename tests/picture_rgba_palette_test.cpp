// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The page's pictures: each colour index as the RGBA bytes of its palette
// colour, opaque, whatever the index's unused high bits hold.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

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

}  // namespace
