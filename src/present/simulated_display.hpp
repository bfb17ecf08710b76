// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Refresh times of displays that exist only on paper, for `zeptool pacing`
// and the tests: a display of fixed rate, a variable-refresh display that
// refreshes when a frame is presented, and one of irregular intervals. Times
// are in nanoseconds from the first refresh, at 0.
#pragma once

#include <cstdint>
#include <vector>

#include "present/frame_clock.hpp"

namespace present {

// Refresh `index` of a display refreshing `hz` times a second.
int64_t fixed_refresh_ns(double hz, uint64_t index);
// Its refreshes before `duration_ns`.
std::vector<int64_t> fixed_refresh_times(double hz, int64_t duration_ns);

// A variable-refresh display fed each frame as the clock reaches it: after a
// refresh at `previous_ns`, the next one comes with the next frame due, but
// no sooner than `min_interval_ns` (its fastest rate). A frame due while it
// cannot yet refresh waits, and the newest one waiting goes out.
int64_t next_free_refresh(const FrameClock& clock, int64_t min_interval_ns, int64_t previous_ns);

// Refreshes before `duration_ns` with intervals spread evenly over
// [min_interval_ns, max_interval_ns], the same for the same seed everywhere.
std::vector<int64_t> irregular_refresh_times(uint64_t seed, int64_t min_interval_ns,
                                             int64_t max_interval_ns, int64_t duration_ns);

}  // namespace present
