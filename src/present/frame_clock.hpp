// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// A clock of evenly spaced frames as the presenter sees it: frame n falls
// due n periods after the clock's start (time 0). The demo's period,
// 359200 / 25175000 s (about 14.268 ms), is no whole number of nanoseconds,
// so it is kept as an exact fraction: due times are exact to the nanosecond
// however long the demo runs, and never drift against the display.
#pragma once

#include <cstdint>
#include <limits>
#include <numeric>
#include <stdexcept>

#include "pc/timing.hpp"

namespace present {

using pc::NS_PER_SECOND;

class FrameClock {
  public:
    // A clock of rate_numerator / rate_denominator frames a second.
    static constexpr FrameClock of_rate(uint64_t rate_numerator, uint64_t rate_denominator) {
        return FrameClock(uint64_t{NS_PER_SECOND} * rate_denominator, rate_numerator);
    }

    // The first whole nanosecond at which `frame` is due: ceil(frame x period).
    constexpr int64_t due_ns(uint64_t frame) const {
        const uint64_t whole = frame / frames_;
        const uint64_t rest = frame % frames_;
        return static_cast<int64_t>(whole * ns_ + (rest * ns_ + frames_ - 1) / frames_);
    }

    // The newest frame due at or before `time_ns`; frame 0 before the start,
    // since the first picture is the only one there is then.
    constexpr uint64_t newest_due(int64_t time_ns) const {
        if (time_ns <= 0) return 0;
        const auto time = static_cast<uint64_t>(time_ns);
        return time / ns_ * frames_ + time % ns_ * frames_ / ns_;
    }

    // How many frames fall due before `time_ns` (from the start on).
    constexpr uint64_t frames_due_before(int64_t time_ns) const {
        return time_ns <= 0 ? 0 : newest_due(time_ns - 1) + 1;
    }

    constexpr double period_ns() const {
        return static_cast<double>(ns_) / static_cast<double>(frames_);
    }
    constexpr double hz() const { return static_cast<double>(NS_PER_SECOND) / period_ns(); }

  private:
    // `ns` nanoseconds for every `frames` frames, reduced; the products in
    // due_ns and newest_due stay below 2^63.
    constexpr FrameClock(uint64_t ns, uint64_t frames)
        : ns_(ns / std::gcd(ns, frames)), frames_(frames / std::gcd(ns, frames)) {
        if (ns_ == 0 || frames_ == 0 ||
            ns_ > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) / frames_) {
            throw std::invalid_argument("frame rate out of range");
        }
    }

    uint64_t ns_;
    uint64_t frames_;
};

// The demo's clock: one frame per vertical retrace of the modelled adapter.
inline constexpr FrameClock DEMO_CLOCK =
    FrameClock::of_rate(pc::FRAME_RATE_NUMERATOR, pc::FRAME_RATE_DENOMINATOR);

}  // namespace present
