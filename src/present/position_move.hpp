// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// Where the front ends' keys for going through the demo lead, the same in
// the window and the terminal: back or on by five seconds of the demo, or
// to its start. A position counts the frames shown since the start (0: the
// start, before the first frame); the demo's own keys never see these.
#pragma once

#include <cstdint>

namespace present {

// Five seconds at the demo's 70.086 frames a second.
inline constexpr uint64_t POSITION_STEP_FRAMES = 350;

enum class PositionMove { Back, On, Start };

// The position `move` leads to from `position`; going back stops at the start.
uint64_t position_after(PositionMove move, uint64_t position);

// The position of the machine's newest frame, the `frames_shown`th since the
// start. Going to position P shows the frame just after it, the one that
// `zeptool record --from P` records first; so the newest frame is at one
// less, and a key taken from there moves the picture by exactly five
// seconds, however many keys came before it.
uint64_t position_of_newest(uint64_t frames_shown);

}  // namespace present
