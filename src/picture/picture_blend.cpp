// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "picture/picture_blend.hpp"

#include <cstddef>

#include "picture/rgba_palette.hpp"

namespace picture {

namespace {

// Mixes two pictures of colour indices through a table of blended colour pairs, so that each pixel
// costs one lookup whatever the weight. Both public functions run the same template and differ
// only in the function that packs a mixed colour into a word.
constexpr uint32_t FULL_WEIGHT = 256;
constexpr int COLOURS = 16;

// The added half rounds to the nearest value: 255 over 0 at weight 64 gives (16320 + 128) / 256 =
// 64. A weight above 256 would wrap the unsigned subtraction.
uint8_t mix_channel(uint32_t newer, uint32_t older, uint32_t weight) {
    return static_cast<uint8_t>(
        (newer * weight + older * (FULL_WEIGHT - weight) + FULL_WEIGHT / 2) / FULL_WEIGHT);
}

uint32_t xrgb_word(const pc::Rgb& c) {
    return uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
}

// The mix of every pair of colours as a word of `word`'s layout, then each
// pixel its pair's word.
template <typename Word>
void blend_as(const pc::Picture& newer, const pc::Picture& older, uint16_t weight,
              std::span<uint32_t, pc::SCREEN_PIXELS> out, Word word) {
    std::array<uint32_t, COLOURS * COLOURS> pairs{};
    for (int n = 0; n < COLOURS; ++n) {
        for (int o = 0; o < COLOURS; ++o) {
            const pc::Rgb& a = pc::DEFAULT_PALETTE[static_cast<size_t>(n)];
            const pc::Rgb& b = pc::DEFAULT_PALETTE[static_cast<size_t>(o)];
            // The newer colour picks the row of 16, so newer 4 over older 1 is entry 65; the pixel
            // loop must index the same way.
            pairs[static_cast<size_t>(n * COLOURS + o)] =
                word(pc::Rgb{mix_channel(a.r, b.r, weight), mix_channel(a.g, b.g, weight),
                             mix_channel(a.b, b.b, weight)});
        }
    }
    for (size_t i = 0; i < out.size(); ++i) {
        // Masking both indices keeps the pair below 256, inside the table.
        out[i] = pairs[static_cast<size_t>((newer[i] & 0x0F) * COLOURS + (older[i] & 0x0F))];
    }
}

}  // namespace

void blend_pictures(const pc::Picture& newer, const pc::Picture& older, uint16_t weight,
                    XrgbPicture& out) {
    blend_as(newer, older, weight, out, xrgb_word);
}

void blend_pictures_rgba(const pc::Picture& newer, const pc::Picture& older, uint16_t weight,
                         std::span<uint32_t, pc::SCREEN_PIXELS> out) {
    blend_as(newer, older, weight, out, [](const pc::Rgb& c) { return rgba_word(c); });
}

}  // namespace picture
