// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Figures over the refreshes of a run, the same for a simulated display and
// for the presents a front end makes: how many refreshes, how many frames
// were made (fell due), shown, dropped and shown twice or more, the largest
// step in frame number from one refresh to the next, how evenly the
// picture changed (the mean and spread of the time between refreshes at
// which it changed, against the ideal: one frame period), the judder (how
// far the demo's moments the refreshes show stray from even motion:
// judder_meter.hpp) and the cadence (refreshes per frame: cadence_meter.hpp).
//
// A frame counts as shown when it is in a refresh's picture with any weight,
// so a blend's mixed frames are shown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "present/cadence_meter.hpp"
#include "present/judder_meter.hpp"
#include "present/pacing_mode.hpp"
#include "present/schedule.hpp"

namespace present {

struct PacingSummary {
    uint64_t refreshes = 0;
    uint64_t frames = 0;            // made by the machine, or due on the clock
    uint64_t shown = 0;             // in at least one refresh's picture
    uint64_t dropped = 0;           // made but never shown
    uint64_t repeated = 0;          // in the pictures of two or more refreshes
    uint64_t max_jump = 0;          // the largest step in the newest frame between two refreshes
    double interval_mean_ns = 0;    // between refreshes at which the picture changed
    double interval_spread_ns = 0;  // standard deviation of the same
    double ideal_interval_ns = 0;   // one period of the clock the frames fall due on
    double judder_rms_ns = 0;       // RMS distance of the shown moments from even motion
    double judder_max_ns = 0;       // the largest such distance
    std::optional<std::string> cadence;  // refreshes per frame, "1,1,1,1,1,1,0"; none if irregular
};

class PacingStats {
  public:
    // One refresh, at `time_ns` (any time base), showing `shown`. Refreshes
    // come in order of time.
    void add(int64_t time_ns, const Shown& shown);

    uint64_t refreshes() const { return refreshes_; }
    uint64_t shown() const { return shown_; }
    uint64_t repeated() const { return repeated_; }
    uint64_t max_jump() const { return max_jump_; }
    // The newest frame shown so far.
    std::optional<uint64_t> newest_frame() const { return newest_frame_; }
    // Refreshes whose picture held an older frame than one shown before.
    uint64_t out_of_order() const { return out_of_order_; }

    // The figures, given how many frames were made and the ideal interval.
    PacingSummary summary(uint64_t frames, double ideal_interval_ns) const;

  private:
    void count_frame(uint64_t frame);
    void count_cadence(const Shown& shown);

    uint64_t refreshes_ = 0;
    uint64_t shown_ = 0;
    uint64_t repeated_ = 0;
    uint64_t max_jump_ = 0;
    uint64_t out_of_order_ = 0;
    std::optional<uint64_t> newest_frame_;  // the newest frame counted so far
    uint64_t newest_times_ = 0;             // in how many refreshes' pictures it was
    std::optional<Shown> previous_;
    std::optional<int64_t> last_change_ns_;
    // Running mean and sum of squared deviations (Welford) of the intervals.
    uint64_t intervals_ = 0;
    double interval_mean_ = 0;
    double interval_squares_ = 0;
    JudderMeter judder_;
    std::optional<double> last_moment_;  // of the last picture the judder counted
    CadenceMeter cadence_;
    std::optional<uint64_t> cadence_frame_;  // the newest frame counted for the cadence
    uint64_t cadence_times_ = 0;             // the refreshes it was the main frame of
    bool cadence_started_ = false;  // the first frame's count is left out: the run began in it
};

// "MODE refreshes=N frames=N shown=N dropped=N repeated=N max_jump=N
// judder_rms_ms=R judder_max_ms=M cadence=C", the form `zeptool pacing`
// prints and scripts read; C is "irregular" where no pattern repeats.
std::string format_report_line(PacingMode mode, const PacingSummary& summary);
// The report line followed by "interval_ms=M spread_ms=S ideal_ms=I"; times
// in milliseconds to three places: the line `--stats` prints at the end.
std::string format_stats_line(PacingMode mode, const PacingSummary& summary);

}  // namespace present
