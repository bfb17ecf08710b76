// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The cadence of a run: how many refreshes each of the demo's frames is on
// the display, as the short pattern that repeats: "1" where every refresh
// shows a new frame, "2" on a display of twice the demo's rate,
// "1,1,1,1,1,1,0" on a 60 Hz display with vsync (six frames shown once,
// then one dropped), "2,2,2,1,2,2,1" at 120 Hz. A run of more than
// LONGEST_PLAIN_RUN equal counts is written C*N: "2,1*13" at 75 Hz.
//
// The counts come one frame at a time, in frame order. The pattern has the
// shortest period (up to MAX_CADENCE_FRAMES) at which the counts repeat as
// well as at any: a display whose rate is no exact ratio of the demo's
// slips by one refresh now and then, and a slip that comes less often than
// the longest period leaves the pattern it interrupts. It is written from
// its largest counts on, so that the same display always gives the same
// text. Where even the best period misses more than one count in twenty
// (irregular refreshes) there is no pattern.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace present {

inline constexpr size_t MAX_CADENCE_FRAMES = 64;
inline constexpr size_t LONGEST_PLAIN_RUN = 7;

class CadenceMeter {
  public:
    // The next frame was on display for `refreshes` refreshes.
    void add(uint64_t refreshes);
    // "2,2,2,1,2,2,1", or nothing (fewer counts than two of the longest
    // periods, under two seconds of the demo, or no repeating pattern).
    std::optional<std::string> pattern() const;

  private:
    // Counts at or above this are kept as it (a frame held for seconds).
    static constexpr uint8_t MAX_COUNT = 255;
    uint8_t at(size_t back) const;  // the count `back` frames before the newest
    // The recent counts, the newest at next_ - 1 (modulo the size).
    std::array<uint8_t, 4 * MAX_CADENCE_FRAMES> recent_{};
    size_t next_ = 0;
    uint64_t counts_ = 0;
    // For each period p (at p - 1): how often a count differed from the one
    // p frames before it.
    std::array<uint64_t, MAX_CADENCE_FRAMES> mismatches_{};
};

}  // namespace present
