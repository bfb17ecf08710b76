// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Fitting the straight line of even motion and measuring the distance from it.
#include "present/judder_meter.hpp"

#include <algorithm>
#include <cmath>

#include "present/refresh_estimator.hpp"

namespace present {

void JudderMeter::add(int64_t time_ns, double shown_ns) {
    // The check comes before the store, so in_block_ is a valid index below. Before the first
    // picture last_time_ns_ holds no real time, hence the test for a non-empty block.
    if (in_block_ > 0 &&
        (in_block_ == block_.size() || time_ns - last_time_ns_ > MAX_REFRESH_GAP_NS)) {
        close_block();
    }
    if (in_block_ == 0) {
        // Points are kept relative to the block's first picture, so the doubles stay small and the
        // squares in the fit lose little precision.
        block_time_ns_ = time_ns;
        block_shown_ns_ = shown_ns;
    }
    block_[in_block_++] = {static_cast<double>(time_ns - block_time_ns_),
                           shown_ns - block_shown_ns_};
    last_time_ns_ = time_ns;
}

// Least squares with both axes centred on their means: the line passes through the mean point, so
// only its slope is left to find. For points (0,0), (1,1), (2,3) tt is 2, ts is 3 and the slope
// 1.5; the distances are 1/6, -1/3 and 1/6, so max is 1/3.
JudderMeter::Residuals JudderMeter::open_block() const {
    Residuals residuals;
    // Two points or fewer lie on a line whatever they are.
    if (in_block_ < 3) return residuals;
    const auto n = static_cast<double>(in_block_);
    double mean_t = 0;
    double mean_s = 0;
    for (size_t k = 0; k < in_block_; ++k) {
        mean_t += block_[k].time_ns;
        mean_s += block_[k].shown_ns;
    }
    mean_t /= n;
    mean_s /= n;
    double tt = 0;
    double ts = 0;
    for (size_t k = 0; k < in_block_; ++k) {
        const double dt = block_[k].time_ns - mean_t;
        tt += dt * dt;
        ts += dt * (block_[k].shown_ns - mean_s);
    }
    // tt is 0 when all times are equal; a flat line then avoids dividing by zero.
    const double slope = tt > 0 ? ts / tt : 0;
    for (size_t k = 0; k < in_block_; ++k) {
        const double off = block_[k].shown_ns - mean_s - slope * (block_[k].time_ns - mean_t);
        residuals.squares += off * off;
        residuals.max = std::max(residuals.max, std::abs(off));
    }
    residuals.count = in_block_;
    return residuals;
}

void JudderMeter::close_block() {
    const Residuals block = open_block();
    closed_.squares += block.squares;
    closed_.max = std::max(closed_.max, block.max);
    // Adds in_block_ rather than block.count, which stays 0 for a block of one or two pictures:
    // they still count, at distance 0.
    closed_.count += in_block_;
    in_block_ = 0;
}

// Pools the open block with the closed ones without closing it, so it can be read in mid-run.
double JudderMeter::rms_ns() const {
    const Residuals block = open_block();
    const uint64_t count = closed_.count + in_block_;
    if (count == 0) return 0;
    return std::sqrt((closed_.squares + block.squares) / static_cast<double>(count));
}

double JudderMeter::max_ns() const {
    return std::max(closed_.max, open_block().max);
}

}  // namespace present
