// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The display's refresh rate, measured from the times at which presents
// completed (or, in a browser, at which animation frames began), not taken
// from the whole number the platform reports.
//
// Each time is given a refresh number: the next one, or more where the
// interval spans several refreshes (a missed one). The period is the
// least-squares slope of time over refresh number across the last few
// seconds, fitted again without the times that lie far off the line (a late
// wake-up), so the jitter of single times averages out. The refresh
// numbers come from the median of the recent intervals, which outliers do
// not move.
//
// Presents that do not wait for the refresh (vsync not available, as on a
// virtual X server or many remote displays) complete far faster than any
// display refreshes: then waits_for_refresh() says so, and the front end
// paces by a timer instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace present {

struct RefreshPoint {
    int64_t index;  // refresh number within a run of measurements
    int64_t time_ns;
};

// No display refreshes faster than 1000 Hz.
inline constexpr int64_t MIN_REFRESH_INTERVAL_NS = 1'000'000;
// An interval longer than this is a stall or a pause, not a refresh.
inline constexpr int64_t MAX_REFRESH_GAP_NS = 250'000'000;
// The rate assumed when there is nothing better to go by.
inline constexpr double FALLBACK_REFRESH_HZ = 60;

class RefreshEstimator {
  public:
    // `nominal_hz`: what the platform reports, 0 if nothing; it stands in
    // for the rate until there are measurements.
    explicit RefreshEstimator(double nominal_hz = 0);

    // A refresh at `time_ns` (times rising; others are ignored).
    void add(int64_t time_ns);
    // The next time starts a new run of measurements (after a pause), the
    // period measured so far kept.
    void restart();

    // Intervals measured (the recent ones that the median looks at).
    size_t intervals() const { return intervals_.size(); }
    // True once enough refreshes were seen for a measured rate.
    bool measured() const;
    // The period in nanoseconds: measured, else the nominal rate's, else 60 Hz's.
    double period_ns() const { return period_; }
    double hz() const;
    // The median of the recent intervals, 0 before there is one.
    int64_t median_interval_ns() const;
    // False when the recent intervals are far below any refresh: below 1 ms,
    // or below a quarter of the nominal period.
    bool waits_for_refresh() const;

    // The first refresh expected after `time_ns`, on the fitted line (or one
    // period after the last refresh before there is a line).
    int64_t next_refresh_after(int64_t time_ns) const;

  private:
    void fit();

    double nominal_period_ = 0;  // 0: unknown
    double period_;
    std::deque<int64_t> intervals_;
    std::deque<RefreshPoint> points_;
    bool fitted_ = false;
    // The fitted line: the refreshes lie at line_time_ + period_ * k, whole k.
    double line_time_ = 0;
};

}  // namespace present
