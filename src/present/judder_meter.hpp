// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Judder as a number: how far the motion a display shows strays from even
// motion. Each new picture shows a moment of the demo (a mix the mean of
// its two frames' moments, by their weights) from the time it appears;
// where the motion is even those moments lie on a straight line over the
// times. The meter fits that line by least squares and reports the RMS and
// the largest distance of the moments from it, in nanoseconds of the demo's
// time: 0 where each new picture is as far on in the demo as it is in time
// (every frame once at 70.086 Hz, or twice each at 140.17 Hz), about 4 ms
// RMS where whole frames come a refresh early or late now and then (vsync
// at 60 Hz).
//
// The line is fitted over blocks of refreshes, so memory stays constant
// however long a run is, and a pause or a stall (a gap between pictures of
// more than MAX_REFRESH_GAP_NS) starts a new block instead of bending the
// line of a whole run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace present {

// Pictures a line is fitted through: about eight seconds at 60 Hz, many
// times the longest beat between the demo's rate and a display's.
inline constexpr size_t JUDDER_BLOCK_PICTURES = 512;

class JudderMeter {
  public:
    // A picture appearing at `time_ns` (rising) showing the demo's moment `shown_ns`.
    void add(int64_t time_ns, double shown_ns);

    // Over every picture so far (the open block included), in nanoseconds.
    double rms_ns() const;
    double max_ns() const;

  private:
    struct Residuals {
        double squares = 0;
        double max = 0;
        uint64_t count = 0;
    };
    // The distances of the open block's moments from its fitted line.
    Residuals open_block() const;
    void close_block();

    struct Point {
        double time_ns;   // since the block's first refresh
        double shown_ns;  // since the block's first moment
    };
    std::array<Point, JUDDER_BLOCK_PICTURES> block_{};
    size_t in_block_ = 0;
    int64_t block_time_ns_ = 0;
    double block_shown_ns_ = 0;
    int64_t last_time_ns_ = 0;
    Residuals closed_;
};

}  // namespace present
