// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Refresh times of simulated displays.
#include "present/simulated_display.hpp"

#include <algorithm>
#include <cmath>

namespace present {

namespace {

// SplitMix64: a small generator that gives the same numbers on every
// platform, unlike the standard library's distributions.
uint64_t split_mix(uint64_t& state) {
    // Each call adds a fixed step to the caller's state and scrambles a copy of it; the unsigned
    // sums and products wrap by definition.
    uint64_t z = (state += 0x9E3779B97F4A7C15);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
    return z ^ (z >> 31);
}

}  // namespace

int64_t fixed_refresh_ns(double hz, uint64_t index) {
    // Worked out from the index instead of by adding up intervals, so rounding never accumulates:
    // at 60 Hz refresh 1 is at 16666667 and refresh 3 at exactly 50000000.
    return std::llround(static_cast<double>(index) * static_cast<double>(NS_PER_SECOND) / hz);
}

std::vector<int64_t> fixed_refresh_times(double hz, int64_t duration_ns) {
    std::vector<int64_t> times;
    for (uint64_t k = 0; fixed_refresh_ns(hz, k) < duration_ns; ++k) {
        times.push_back(fixed_refresh_ns(hz, k));
    }
    return times;
}

int64_t next_free_refresh(const FrameClock& clock, int64_t min_interval_ns, int64_t previous_ns) {
    const int64_t next_due = clock.due_ns(clock.newest_due(previous_ns) + 1);
    return std::max(previous_ns + min_interval_ns, next_due);
}

std::vector<int64_t> irregular_refresh_times(uint64_t seed, int64_t min_interval_ns,
                                             int64_t max_interval_ns, int64_t duration_ns) {
    // The 1 makes the longest interval reachable; equal bounds give a range of 1 and so a constant
    // interval. The minimum must not exceed the maximum.
    const auto range = static_cast<uint64_t>(max_interval_ns - min_interval_ns) + 1;
    std::vector<int64_t> times;
    for (int64_t t = 0; t < duration_ns;
         t += min_interval_ns + static_cast<int64_t>(split_mix(seed) % range)) {
        times.push_back(t);
    }
    return times;
}

}  // namespace present
