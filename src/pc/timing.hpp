// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Display timing of mode 0Dh on a VGA, and the two clocks that drive it.
//
// The adapter is paced by its 25.175 MHz dot clock: a frame is 449 lines of
// 800 dots (359200 dots, about 70.086 Hz), of which the last two lines
// (1600 dots, about 64 us) are the vertical retrace. Time is counted in dots
// so that every edge lies on a whole number.
//
// The virtual clock (headless runs) only moves when the program keeps
// polling the status port and finds the retrace bit unchanged a second time
// in a row: it then jumps to the next edge. Drawing takes no time, so a run
// is exactly reproducible. The real clock follows the computer's steady clock;
// such a poll sleeps until the next edge instead of spinning.
#pragma once

#include <chrono>
#include <cstdint>

namespace pc {

inline constexpr int64_t NS_PER_SECOND = 1'000'000'000;

// The computer's steady clock in nanoseconds since an arbitrary start: the
// one time source of the real clock and of the front ends' pacing.
inline int64_t steady_now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

inline constexpr uint64_t DOT_CLOCK_HZ = 25'175'000;
inline constexpr uint64_t DOTS_PER_LINE = 800;
inline constexpr uint64_t LINES_PER_FRAME = 449;
inline constexpr uint64_t FRAME_DOTS = DOTS_PER_LINE * LINES_PER_FRAME;  // 359200
inline constexpr uint64_t RETRACE_DOTS = 2 * DOTS_PER_LINE;              // 1600
// Within each frame period the display is active first, then the retrace.
inline constexpr uint64_t RETRACE_START_DOTS = FRAME_DOTS - RETRACE_DOTS;
// Frame rate as an exact fraction: 25175000 / 359200 Hz.
inline constexpr uint64_t FRAME_RATE_NUMERATOR = DOT_CLOCK_HZ;
inline constexpr uint64_t FRAME_RATE_DENOMINATOR = FRAME_DOTS;

constexpr bool in_vertical_retrace(uint64_t dots) {
    return dots % FRAME_DOTS >= RETRACE_START_DOTS;
}

// The first edge (retrace start or retrace end) strictly after `dots`.
constexpr uint64_t next_edge(uint64_t dots) {
    const uint64_t frame_start = dots - dots % FRAME_DOTS;
    const uint64_t retrace_start = frame_start + RETRACE_START_DOTS;
    return dots < retrace_start ? retrace_start : frame_start + FRAME_DOTS;
}

// How many retraces have begun at or before `dots`.
constexpr uint64_t retraces_begun(uint64_t dots) {
    return dots < RETRACE_START_DOTS ? 0 : (dots - RETRACE_START_DOTS) / FRAME_DOTS + 1;
}

enum class ClockKind { Virtual, Real };

}  // namespace pc
