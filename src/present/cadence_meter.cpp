// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Finding the repeating pattern of refreshes per frame.
#include "present/cadence_meter.hpp"

#include <algorithm>
#include <vector>

namespace present {

namespace {

// No period fits when even the best misses more than this share of the counts.
constexpr double MAX_MISFIT_SHARE = 0.05;
// A shorter period is as good as the best when it misses at most this share more.
constexpr double SLACK_SHARE = 0.01;
// Periods are looked for once this many counts have come.
constexpr uint64_t MIN_COUNTS = 2 * MAX_CADENCE_FRAMES;

std::string written(const std::vector<uint8_t>& counts) {
    std::string text;
    for (size_t i = 0; i < counts.size();) {
        size_t run = 1;
        while (i + run < counts.size() && counts[i + run] == counts[i]) ++run;
        const std::string count = std::to_string(counts[i]);
        const auto next = [&text](const std::string& item) {
            if (!text.empty()) text += ',';
            text += item;
        };
        if (run > LONGEST_PLAIN_RUN) {
            next(count + "*" + std::to_string(run));
        } else {
            for (size_t k = 0; k < run; ++k) next(count);
        }
        i += run;
    }
    return text;
}

}  // namespace

uint8_t CadenceMeter::at(size_t back) const {
    return recent_[(next_ + recent_.size() - 1 - back) % recent_.size()];
}

void CadenceMeter::add(uint64_t refreshes) {
    const auto count = static_cast<uint8_t>(std::min<uint64_t>(refreshes, MAX_COUNT));
    recent_[next_] = count;
    next_ = (next_ + 1) % recent_.size();
    ++counts_;
    for (size_t p = 1; p <= MAX_CADENCE_FRAMES && p < counts_; ++p) {
        if (at(p) != count) ++mismatches_[p - 1];
    }
}

std::optional<std::string> CadenceMeter::pattern() const {
    if (counts_ < MIN_COUNTS) return std::nullopt;
    const auto misfit = [this](size_t p) {
        return static_cast<double>(mismatches_[p - 1]) / static_cast<double>(counts_ - p);
    };
    double best = 1;
    for (size_t p = 1; p <= MAX_CADENCE_FRAMES; ++p) best = std::min(best, misfit(p));
    if (best > MAX_MISFIT_SHARE) return std::nullopt;
    size_t p = 1;
    while (misfit(p) > best + SLACK_SHARE) ++p;
    // The newest p counts that repeat the p before them, else the newest p.
    size_t start = 0;
    for (size_t back = 0; back + 2 * p <= std::min<uint64_t>(recent_.size(), counts_); ++back) {
        bool repeats = true;
        for (size_t i = 0; i < p && repeats; ++i) repeats = at(back + i) == at(back + p + i);
        if (repeats) {
            start = back;
            break;
        }
    }
    std::vector<uint8_t> period(p);
    for (size_t i = 0; i < p; ++i) period[i] = at(start + p - 1 - i);
    // The rotation that reads largest, so that the phase a run began in does not show.
    std::vector<uint8_t> largest = period;
    for (size_t r = 1; r < p; ++r) {
        std::rotate(period.begin(), period.begin() + 1, period.end());
        largest = std::max(largest, period);
    }
    return written(largest);
}

}  // namespace present
