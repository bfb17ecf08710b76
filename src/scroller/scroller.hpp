// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The row of ten letter slots: travel, wave, tilt, pause, amplitude ramp and
// the fly-off, one step per displayed frame.
#pragma once

#include <array>
#include <cstdint>

namespace demo {

inline constexpr int16_t SLOT_COUNT = 10;
inline constexpr int16_t SLOT_SPACING = 35;
inline constexpr int16_t ROW_LENGTH = 350;
inline constexpr int16_t FULL_AMPLITUDE = 100;  // wave_amplitude's start, in percent

struct LetterSlot {
    int16_t glyph;
    int16_t x;
    int16_t fly_spin;
    int16_t fly_y;
};

// Wave offset in pixels and letter tilt in degrees, indexed by angle 0..360.
extern const std::array<int16_t, 361> WAVE_TABLE;
extern const std::array<int16_t, 361> TILT_TABLE;

}  // namespace demo
