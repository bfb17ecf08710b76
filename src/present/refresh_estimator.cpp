// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Measuring the display's refresh period from refresh times.
#include "present/refresh_estimator.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "present/frame_clock.hpp"

namespace present {

namespace {

// Intervals the median is taken over.
constexpr size_t MEDIAN_INTERVALS = 31;
// Refreshes the line is fitted to: four seconds at 60 Hz.
constexpr size_t FIT_POINTS = 240;
// Fewer refreshes than this give no measured rate and no verdict on vsync.
constexpr size_t MIN_POINTS = 8;
// A time more than this share of a period off the line is an outlier.
constexpr double OUTLIER_SHARE = 0.125;
// A median interval this share away from the fitted period means a new rate.
constexpr double RATE_CHANGE_SHARE = 0.1;
// Presents faster than this share of the nominal period do not wait.
constexpr double NOT_WAITING_SHARE = 0.25;

double period_of(double hz) {
    return static_cast<double>(NS_PER_SECOND) / hz;
}

// A straight line through refresh times, relative to the first point: it
// passes refresh number `index` at `time` and rises `period` a refresh.
struct Line {
    double period;
    double index;
    double time;
};

// The least-squares line through the points, leaving out those far off
// `rough` when given. Sums are taken relative to the first point, so that
// they keep their precision.
std::optional<Line> fit_line(const std::deque<RefreshPoint>& points,
                             const std::optional<Line>& rough) {
    const RefreshPoint origin = points.front();
    const auto kept = [&](const RefreshPoint& p, double& x, double& y) {
        x = static_cast<double>(p.index - origin.index);
        y = static_cast<double>(p.time_ns - origin.time_ns);
        if (!rough) return true;
        const double expected = rough->time + rough->period * (x - rough->index);
        return std::abs(y - expected) <= OUTLIER_SHARE * rough->period;
    };
    double n = 0;
    double sum_x = 0;
    double sum_y = 0;
    double x = 0;
    double y = 0;
    for (const RefreshPoint& p : points) {
        if (!kept(p, x, y)) continue;
        n += 1;
        sum_x += x;
        sum_y += y;
    }
    if (n < 2) return std::nullopt;
    const double mean_x = sum_x / n;
    const double mean_y = sum_y / n;
    double sxx = 0;
    double sxy = 0;
    for (const RefreshPoint& p : points) {
        if (!kept(p, x, y)) continue;
        sxx += (x - mean_x) * (x - mean_x);
        sxy += (x - mean_x) * (y - mean_y);
    }
    if (sxx <= 0 || sxy <= 0) return std::nullopt;
    return Line{sxy / sxx, mean_x, mean_y};
}

}  // namespace

RefreshEstimator::RefreshEstimator(double nominal_hz)
    : nominal_period_(nominal_hz > 0 ? period_of(nominal_hz) : 0),
      period_(nominal_hz > 0 ? nominal_period_ : period_of(FALLBACK_REFRESH_HZ)) {}

void RefreshEstimator::restart() {
    points_.clear();
    fitted_ = false;
}

void RefreshEstimator::add(int64_t time_ns) {
    if (points_.empty()) {
        points_.push_back({0, time_ns});
        return;
    }
    const int64_t interval = time_ns - points_.back().time_ns;
    if (interval <= 0) return;
    if (interval > MAX_REFRESH_GAP_NS) {
        restart();
        points_.push_back({0, time_ns});
        return;
    }
    intervals_.push_back(interval);
    if (intervals_.size() > MEDIAN_INTERVALS) intervals_.pop_front();
    // A display whose rate changed (the window went to another monitor): the
    // line's refresh numbers no longer hold, so measure afresh from here.
    if (fitted_ && intervals_.size() >= MIN_POINTS) {
        const auto median = static_cast<double>(median_interval_ns());
        if (std::abs(median - period_) > RATE_CHANGE_SHARE * period_) {
            restart();
            period_ = median;
            points_.push_back({0, time_ns});
            return;
        }
    }
    // How many refreshes the interval spans, by the fitted period once there
    // is one, else by the median interval.
    const double step_period =
        fitted_ ? period_ : static_cast<double>(std::max<int64_t>(median_interval_ns(), 1));
    const int64_t steps =
        std::max<int64_t>(1, std::llround(static_cast<double>(interval) / step_period));
    points_.push_back({points_.back().index + steps, time_ns});
    if (points_.size() > FIT_POINTS) points_.pop_front();
    fit();
}

void RefreshEstimator::fit() {
    if (points_.size() < 2) return;
    std::optional<Line> line = fit_line(points_, std::nullopt);
    if (!line) return;
    if (const std::optional<Line> kept = fit_line(points_, line)) line = kept;
    period_ = line->period;
    // Where the line passes refresh number 0 of the first point, in absolute time.
    line_time_ =
        static_cast<double>(points_.front().time_ns) + line->time - line->period * line->index;
    fitted_ = true;
}

bool RefreshEstimator::measured() const {
    return fitted_ && points_.size() >= MIN_POINTS;
}

double RefreshEstimator::hz() const {
    return static_cast<double>(NS_PER_SECOND) / period_;
}

int64_t RefreshEstimator::median_interval_ns() const {
    if (intervals_.empty()) return 0;
    std::vector<int64_t> sorted(intervals_.begin(), intervals_.end());
    const auto middle = sorted.begin() + static_cast<ptrdiff_t>(sorted.size() / 2);
    std::nth_element(sorted.begin(), middle, sorted.end());
    return *middle;
}

bool RefreshEstimator::waits_for_refresh() const {
    if (intervals_.size() < MIN_POINTS) return true;
    const int64_t median = median_interval_ns();
    if (median < MIN_REFRESH_INTERVAL_NS) return false;
    return nominal_period_ == 0 ||
           static_cast<double>(median) >= NOT_WAITING_SHARE * nominal_period_;
}

int64_t RefreshEstimator::next_refresh_after(int64_t time_ns) const {
    if (points_.empty()) return time_ns + std::llround(period_);
    // The fitted line, or one through the last refresh at the period known so far.
    const double base = fitted_ ? line_time_ : static_cast<double>(points_.back().time_ns);
    double index = std::floor((static_cast<double>(time_ns) - base) / period_) + 1;
    int64_t next = std::llround(base + period_ * index);
    while (next <= time_ns) {
        index += 1;
        next = std::llround(base + period_ * index);
    }
    return next;
}

}  // namespace present
