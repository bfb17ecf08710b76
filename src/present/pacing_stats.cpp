// Counting what a run of refreshes showed.
#include "present/pacing_stats.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace present {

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
    if (shown.mixed()) count_frame(shown.frame - 1);
    count_frame(shown.frame);
    if (previous_ && shown.frame > previous_->frame) {
        max_jump_ = std::max(max_jump_, shown.frame - previous_->frame);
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
    return line;
}

std::string format_stats_line(PacingMode mode, const PacingSummary& summary) {
    constexpr double NS_PER_MS = 1e6;
    std::array<char, 96> times{};
    std::snprintf(times.data(), times.size(), " interval_ms=%.3f spread_ms=%.3f ideal_ms=%.3f",
                  summary.interval_mean_ns / NS_PER_MS, summary.interval_spread_ns / NS_PER_MS,
                  summary.ideal_interval_ns / NS_PER_MS);
    return format_report_line(mode, summary) + times.data();
}

}  // namespace present
