// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// What each refresh of the display shows, as a pure function of the
// refresh's time on the demo's clock and the pacing mode.
//
// Times are on the demo's clock: frame 0 falls due at 0. The original
// screen showed frame n from its retrace at n periods until the next one,
// so the rules are stated against that picture:
//   vsync, free  the refresh at time t shows the newest frame due at or
//                before t: what the original screen showed at that moment.
//                A front end must have made that frame before the refresh
//                begins; since the machine makes frames in no time, it makes
//                them up to the refresh it presents for, one refresh ahead.
//   blend        the refresh at t stays on the display until the next one
//                at t'; it shows the frames the original screen showed
//                during [t, t'), at most two, adjacent, mixed so that the
//                mean frame number over that time is kept: where two frames
//                share the time, each gets its share; where three do (a
//                refresh longer than a frame), the two around the mean.
//   retime       refresh k shows frame k: the demo's clock is the display's.
// A mix is the `frame` with `weight` / 256 of it and the rest of the frame
// before it, so the two weights always sum to exactly one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "present/frame_clock.hpp"
#include "present/pacing_mode.hpp"

namespace present {

// A mix's weights are counted in 256ths.
inline constexpr uint16_t FULL_WEIGHT = 256;

struct Shown {
    uint64_t frame = 0;             // the newest frame in the picture
    uint16_t weight = FULL_WEIGHT;  // its share in 256ths; frame - 1 has the rest
    bool operator==(const Shown&) const = default;
    bool mixed() const { return weight < FULL_WEIGHT; }
};

struct RefreshSlot {
    uint64_t index = 0;              // refreshes since the clock started
    int64_t time_ns = 0;             // when it begins, on the demo's clock
    std::optional<int64_t> next_ns;  // when the next one begins, if known
};

// What one refresh shows. Blend without a known next refresh shows as vsync.
Shown shown_at(PacingMode mode, const FrameClock& clock, const RefreshSlot& slot);

// What each of a run of refreshes shows (times on the demo's clock, rising).
// The last refresh is taken to last as long as the one before it.
std::vector<Shown> schedule(PacingMode mode, const FrameClock& clock,
                            std::span<const int64_t> refresh_ns);

}  // namespace present
