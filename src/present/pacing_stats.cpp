// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Counting what a run of refreshes showed.
#include "present/pacing_stats.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "present/frame_clock.hpp"

namespace present {

namespace {

constexpr double NS_PER_MS = 1e6;
// A picture that moves the demo on by less than this share of a frame is
// the one before it, held.
constexpr double MIN_MOTION_SHARE = 1.0 / 8;

}  // namespace

void PacingStats::count_cadence(const Shown& shown) {
    // A mix counts for the frame with the larger share, the newer on a tie.
    const uint64_t main =
        shown.frame > 0 && shown.weight * 2 < FULL_WEIGHT ? shown.frame - 1 : shown.frame;
    if (cadence_frame_ && main == *cadence_frame_) {
        ++cadence_times_;
        return;
    }
    if (cadence_frame_ && main < *cadence_frame_) return;
    if (cadence_frame_) {
        if (cadence_started_) cadence_.add(cadence_times_);
        cadence_started_ = true;
        for (uint64_t skipped = *cadence_frame_ + 1; skipped < main; ++skipped) cadence_.add(0);
    }
    cadence_frame_ = main;
    cadence_times_ = 1;
}

void PacingStats::count_frame(uint64_t frame) {
    if (!newest_frame_ || frame > *newest_frame_) {
        ++shown_;
        newest_frame_ = frame;
        newest_times_ = 1;
    } else if (frame == *newest_frame_) {
        if (++newest_times_ == 2) ++repeated_;
    } else {
        ++out_of_order_;
    }
}

void PacingStats::add(int64_t time_ns, const Shown& shown) {
    ++refreshes_;
    count_cadence(shown);
    if (shown.mixed()) count_frame(shown.frame - 1);
    count_frame(shown.frame);
    if (previous_ && shown.frame > previous_->frame) {
        max_jump_ = std::max(max_jump_, shown.frame - previous_->frame);
    }
    // The demo's moment the picture shows, a mix's two frames by their
    // weights, against the time it appears. A picture held for more
    // refreshes is no motion, nor one that moves less than an eighth of a
    // frame on (a mix with the next frame's first sliver): only the first
    // counts.
    const double moment = (static_cast<double>(shown.frame) -
                           static_cast<double>(FULL_WEIGHT - shown.weight) / FULL_WEIGHT) *
                          DEMO_CLOCK.period_ns();
    if (!last_moment_ ||
        std::abs(moment - *last_moment_) >= MIN_MOTION_SHARE * DEMO_CLOCK.period_ns()) {
        judder_.add(time_ns, moment);
        last_moment_ = moment;
    }
    if (!previous_ || shown != *previous_) {
        if (last_change_ns_) {
            const auto interval = static_cast<double>(time_ns - *last_change_ns_);
            ++intervals_;
            const double delta = interval - interval_mean_;
            interval_mean_ += delta / static_cast<double>(intervals_);
            interval_squares_ += delta * (interval - interval_mean_);
        }
        last_change_ns_ = time_ns;
    }
    previous_ = shown;
}

PacingSummary PacingStats::summary(uint64_t frames, double ideal_interval_ns) const {
    PacingSummary summary;
    summary.refreshes = refreshes_;
    summary.frames = frames;
    summary.shown = shown_;
    summary.dropped = frames > shown_ ? frames - shown_ : 0;
    summary.repeated = repeated_;
    summary.max_jump = max_jump_;
    summary.interval_mean_ns = interval_mean_;
    summary.interval_spread_ns =
        intervals_ > 0 ? std::sqrt(interval_squares_ / static_cast<double>(intervals_)) : 0;
    summary.ideal_interval_ns = ideal_interval_ns;
    summary.judder_rms_ns = judder_.rms_ns();
    summary.judder_max_ns = judder_.max_ns();
    summary.cadence = cadence_.pattern();
    return summary;
}

std::string format_report_line(PacingMode mode, const PacingSummary& summary) {
    std::string line(pacing_mode_name(mode));
    const auto field = [&line](const char* name, uint64_t value) {
        line += ' ';
        line += name;
        line += '=';
        line += std::to_string(value);
    };
    field("refreshes", summary.refreshes);
    field("frames", summary.frames);
    field("shown", summary.shown);
    field("dropped", summary.dropped);
    field("repeated", summary.repeated);
    field("max_jump", summary.max_jump);
    std::array<char, 64> judder{};
    std::snprintf(judder.data(), judder.size(), " judder_rms_ms=%.3f judder_max_ms=%.3f",
                  summary.judder_rms_ns / NS_PER_MS, summary.judder_max_ns / NS_PER_MS);
    line += judder.data();
    line += " cadence=";
    line += summary.cadence.value_or("irregular");
    return line;
}

std::string format_stats_line(PacingMode mode, const PacingSummary& summary) {
    std::array<char, 96> times{};
    std::snprintf(times.data(), times.size(), " interval_ms=%.3f spread_ms=%.3f ideal_ms=%.3f",
                  summary.interval_mean_ns / NS_PER_MS, summary.interval_spread_ns / NS_PER_MS,
                  summary.ideal_interval_ns / NS_PER_MS);
    return format_report_line(mode, summary) + times.data();
}

}  // namespace present
