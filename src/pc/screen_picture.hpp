// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// One displayed picture of mode 0Dh and the colours it is shown in: what
// the machine hands to whatever shows it, and what the recorders write.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

inline constexpr int SCREEN_WIDTH = 320;
inline constexpr int SCREEN_HEIGHT = 200;
inline constexpr int SCREEN_PIXELS = SCREEN_WIDTH * SCREEN_HEIGHT;
// Mode 0Dh fills a 4:3 screen with 320x200 pixels: each pixel is 5 units
// wide and 6 units tall.
inline constexpr int PIXEL_ASPECT_WIDTH = 5;
inline constexpr int PIXEL_ASPECT_HEIGHT = 6;

// One displayed picture: colour index 0-15 of pixel (x, y) at y * 320 + x.
using Picture = std::array<uint8_t, SCREEN_PIXELS>;

struct Rgb {
    uint8_t r, g, b;
};

// The adapter's default 16-colour palette in mode 0Dh.
inline constexpr std::array<Rgb, 16> DEFAULT_PALETTE{{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

}  // namespace pc
