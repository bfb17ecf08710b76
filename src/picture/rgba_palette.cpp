// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
#include "picture/rgba_palette.hpp"

namespace picture {

void to_rgba(const pc::Picture& picture, std::span<uint32_t, pc::SCREEN_PIXELS> out) {
    constexpr uint8_t COLOUR_INDEX_MASK = 0x0F;
    for (size_t i = 0; i < out.size(); ++i) out[i] = RGBA_PALETTE[picture[i] & COLOUR_INDEX_MASK];
}

}  // namespace picture
