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

struct LetterSlot {
    int16_t glyph;
    int16_t x;
    int16_t fly_spin;
    int16_t fly_y;
};

extern std::array<LetterSlot, SLOT_COUNT> letter_slots;
extern int16_t wave_amplitude;
extern int16_t wave_phase;
extern int16_t pause_count;
extern int16_t ramp_step;

// Wave offset in pixels and letter tilt in degrees, indexed by angle 0..360.
extern const std::array<int16_t, 361> WAVE_TABLE;
extern const std::array<int16_t, 361> TILT_TABLE;

// x = 35 * slot for every slot (start-up).
void init_letter_slots();
void scroller_step();
void fly_off();

// Slots blank at x 0, amplitude 100, phase, pause and ramp 0.
void reset_scroller_state();

}  // namespace demo
