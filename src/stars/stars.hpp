// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The star field: 24 stars in hundredths of a pixel drifting right to left,
// respawned at random at the right edge, plotted only where the page is black.
#pragma once

#include <array>
#include <cstdint>

namespace demo {

inline constexpr int16_t STAR_COUNT = 24;
inline constexpr uint32_t RANDOM_SEED = 1;  // random_state at start-up

struct Star {
    int16_t x;       // hundredths of a pixel
    int16_t y;       // hundredths of a pixel
    int16_t speed;   // hundredths of a pixel per update
    int16_t colour;  // palette index
};

extern const std::array<int16_t, 2> STAR_COLOURS;

}  // namespace demo
