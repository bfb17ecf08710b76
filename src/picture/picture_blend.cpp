// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "picture/picture_blend.hpp"

#include <cstddef>

namespace picture {

namespace {

constexpr uint32_t FULL_WEIGHT = 256;
constexpr int COLOURS = 16;

uint32_t mix_channel(uint32_t newer, uint32_t older, uint32_t weight) {
    return (newer * weight + older * (FULL_WEIGHT - weight) + FULL_WEIGHT / 2) / FULL_WEIGHT;
}

}  // namespace

void blend_pictures(const pc::Picture& newer, const pc::Picture& older, uint16_t weight,
                    XrgbPicture& out) {
    std::array<uint32_t, COLOURS * COLOURS> pairs{};
    for (int n = 0; n < COLOURS; ++n) {
        for (int o = 0; o < COLOURS; ++o) {
            const pc::Rgb& a = pc::DEFAULT_PALETTE[static_cast<size_t>(n)];
            const pc::Rgb& b = pc::DEFAULT_PALETTE[static_cast<size_t>(o)];
            pairs[static_cast<size_t>(n * COLOURS + o)] = mix_channel(a.r, b.r, weight) << 16 |
                                                          mix_channel(a.g, b.g, weight) << 8 |
                                                          mix_channel(a.b, b.b, weight);
        }
    }
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = pairs[static_cast<size_t>((newer[i] & 0x0F) * COLOURS + (older[i] & 0x0F))];
    }
}

}  // namespace picture
