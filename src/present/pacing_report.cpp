// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Pacing on a simulated display, refresh by refresh, in constant memory.
#include "present/pacing_report.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "present/frame_clock.hpp"
#include "present/schedule.hpp"
#include "present/simulated_display.hpp"

namespace present {

namespace {

void check_arguments(double hz, double seconds) {
    // Written as a negated range so that NaN, which fails every comparison, is rejected too.
    if (!(hz >= MIN_REPORT_HZ && hz <= MAX_REPORT_HZ)) {
        throw std::invalid_argument("the refresh rate must be from 1 to 1000 Hz");
    }
    if (!(seconds > 0 && seconds <= MAX_REPORT_SECONDS)) {
        throw std::invalid_argument("the length must be more than 0 and at most 3600 seconds");
    }
}

}  // namespace

PacingSummary simulate_pacing(PacingMode mode, double hz, double seconds) {
    check_arguments(hz, seconds);
    const int64_t duration = std::llround(seconds * static_cast<double>(NS_PER_SECOND));
    PacingStats stats;
    if (mode == PacingMode::Free) {
        const int64_t min_interval = std::llround(static_cast<double>(NS_PER_SECOND) / hz);
        uint64_t index = 0;
        // Each refresh time follows from the one before, never closer than the display's fastest
        // rate allows: at 60 Hz min_interval is 16666667 ns.
        for (int64_t t = 0; t < duration; t = next_free_refresh(DEMO_CLOCK, min_interval, t)) {
            stats.add(t, shown_at(mode, DEMO_CLOCK, {index++, t, std::nullopt}));
        }
    } else {
        for (uint64_t k = 0; fixed_refresh_ns(hz, k) < duration; ++k) {
            // Times are worked out from the index k, not summed, so rounding does not build up;
            // the next refresh's time tells shown_at when this picture ends.
            const int64_t t = fixed_refresh_ns(hz, k);
            stats.add(t, shown_at(mode, DEMO_CLOCK, {k, t, fixed_refresh_ns(hz, k + 1)}));
        }
    }
    if (mode == PacingMode::Retime) {
        // Retime shows one frame per refresh, so the refreshes are the frames and the ideal
        // interval is the display's period: 16.667 ms at 60 Hz, not the demo's 14.268.
        return stats.summary(stats.refreshes(), static_cast<double>(NS_PER_SECOND) / hz);
    }
    // A blend's last refresh may already mix in a frame due after the end.
    const uint64_t frames = std::max(DEMO_CLOCK.frames_due_before(duration),
                                     stats.newest_frame() ? *stats.newest_frame() + 1 : 0);
    // Frames count from 0: in one second frames 0 to 70 fall due, which makes 71.
    return stats.summary(frames, DEMO_CLOCK.period_ns());
}

std::vector<std::string> pacing_report(double hz, double seconds) {
    std::vector<std::string> lines;
    lines.reserve(PACING_MODES.size());
    for (const PacingMode mode : PACING_MODES) {
        // Every mode runs with fresh stats; bad arguments throw at the first mode, before any line
        // is made.
        lines.push_back(format_report_line(mode, simulate_pacing(mode, hz, seconds)));
    }
    return lines;
}

}  // namespace present
