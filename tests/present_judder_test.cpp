// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Judder and cadence on simulated displays: the figures `zeptool pacing` and
// `--stats` print, against what the rates make of the demo's 70.086 Hz. A
// mode that shows every frame for the same number of refreshes has no
// judder; vsync at a rate that is no whole multiple has the moments of its
// pictures off even motion by up to a frame (uniformly: RMS about a frame
// over the square root of 12, 4.12 ms) and blend much less.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "present/cadence_meter.hpp"
#include "present/judder_meter.hpp"
#include "present/pacing_report.hpp"
#include "present/pacing_stats.hpp"
#include "present/simulated_display.hpp"

namespace {

using present::PacingMode;

struct JudderCase {
    PacingMode mode;
    double hz;
    double rms_ms_min, rms_ms_max;  // the RMS lies within
    double max_ms_min, max_ms_max;  // the largest distance lies within
    const char* cadence;            // nullptr: irregular
};

void PrintTo(const JudderCase& c, std::ostream* out) {
    *out << present::pacing_mode_name(c.mode) << " at " << c.hz << " Hz";
}

class JudderOnFixedDisplay : public testing::TestWithParam<JudderCase> {};

TEST_P(JudderOnFixedDisplay, MeasuresHowFarFromEvenMotionAndTheCadence) {
    const JudderCase& c = GetParam();
    const present::PacingSummary got = present::simulate_pacing(c.mode, c.hz, 20);
    EXPECT_GE(got.judder_rms_ns / 1e6, c.rms_ms_min);
    EXPECT_LE(got.judder_rms_ns / 1e6, c.rms_ms_max);
    EXPECT_GE(got.judder_max_ns / 1e6, c.max_ms_min);
    EXPECT_LE(got.judder_max_ns / 1e6, c.max_ms_max);
    EXPECT_GE(got.judder_max_ns, got.judder_rms_ns);
    if (c.cadence == nullptr) {
        EXPECT_EQ(got.cadence, std::nullopt);
    } else {
        EXPECT_EQ(got.cadence, std::optional<std::string>(c.cadence));
    }
}

constexpr double NONE = 0.0005;  // prints as 0.000
INSTANTIATE_TEST_SUITE_P(
    ModesAndRates, JudderOnFixedDisplay,
    testing::Values(
        // The demo's own rate and its double: every frame for the same time.
        JudderCase{PacingMode::Vsync, 70.086, 0, NONE, 0, NONE, "1"},
        JudderCase{PacingMode::Vsync, 140.17, 0, NONE, 0, NONE, "2"},
        JudderCase{PacingMode::Blend, 140.17, 0, NONE, 0, NONE, "2"},
        JudderCase{PacingMode::Vsync, 210.25, 0, NONE, 0, NONE, "3"},
        // Half the rate: every second frame, evenly.
        JudderCase{PacingMode::Vsync, 35.043, 0, NONE, 0, NONE, "1,0"},
        // 60 Hz: seven frames in six refreshes, one dropped.
        JudderCase{PacingMode::Vsync, 60, 4.0, 4.25, 6.9, 7.4, "1,1,1,1,1,1,0"},
        JudderCase{PacingMode::Free, 60, 4.0, 4.25, 6.9, 7.4, "1,1,1,1,1,1,0"},
        JudderCase{PacingMode::Blend, 60, 0.4, 0.6, 0.7, 1.0, "1,1,1,1,1,1,0"},
        JudderCase{PacingMode::Vsync, 50, 4.0, 4.25, 6.9, 7.4, "1,1,1,0,1,1,0"},
        // 120 Hz: seven frames in twelve refreshes.
        JudderCase{PacingMode::Vsync, 120, 2.3, 2.5, 4.0, 4.3, "2,2,2,1,2,2,1"},
        // 75 Hz: one frame of about fourteen shown twice.
        JudderCase{PacingMode::Vsync, 75, 3.5, 4.2, 6.5, 7.4, "2,1*13,2,1*13,2,1*13,2,1*14"},
        // Retime's clock is the display's, and free on a variable-refresh
        // display fast enough shows every frame when due.
        JudderCase{PacingMode::Retime, 60, 0, NONE, 0, NONE, "1"},
        JudderCase{PacingMode::Free, 144, 0, NONE, 0, NONE, "1"}));

TEST(Judder, VariableRefreshAtIrregularIntervalsJuddersAndHasNoCadence) {
    // Refreshes every 7 to 21 ms, vsync showing the newest frame at each.
    const std::vector<int64_t> times =
        present::irregular_refresh_times(23, 7'000'000, 21'000'000, 20 * present::NS_PER_SECOND);
    const std::vector<present::Shown> shown =
        present::schedule(PacingMode::Vsync, present::DEMO_CLOCK, times);
    present::PacingStats stats;
    for (size_t k = 0; k < times.size(); ++k) stats.add(times[k], shown[k]);
    const present::PacingSummary summary = stats.summary(1402, present::DEMO_CLOCK.period_ns());
    EXPECT_GT(summary.judder_rms_ns, 2e6);
    EXPECT_EQ(summary.cadence, std::nullopt);
}

TEST(Judder, APauseStartsAFreshLineInsteadOfBendingOne) {
    // Even motion at 100 pictures a second, then two seconds' pause, then
    // even motion again from where it stopped: no judder.
    present::JudderMeter meter;
    int64_t t = 0;
    double moment = 0;
    for (int k = 0; k < 300; ++k, t += 10'000'000, moment += 10e6) meter.add(t, moment);
    t += 2'000'000'000;
    for (int k = 0; k < 300; ++k, t += 10'000'000, moment += 10e6) meter.add(t, moment);
    EXPECT_LT(meter.rms_ns(), 1);
    // One picture 3 ms late among even ones shows as its distance from the line.
    meter.add(t + 3'000'000, moment);
    EXPECT_NEAR(meter.max_ns(), 3e6, 0.1e6);
}

TEST(Cadence, ShortRunsHaveNoneAndRareSlipsKeepThePattern) {
    present::CadenceMeter meter;
    for (int k = 0; k < 20; ++k) meter.add(k % 3 == 2 ? 1 : 2);
    EXPECT_EQ(meter.pattern(), std::nullopt) << "too few counts";
    // 2,2,1 with one frame in 400 held a refresh longer.
    for (int k = 20; k < 4000; ++k) meter.add(k % 3 == 2 ? (k % 400 == 2 ? 2 : 1) : 2);
    EXPECT_EQ(meter.pattern(), std::optional<std::string>("2,2,1"));
}

TEST(PacingReport, JudderAndCadenceInTheLineScriptsRead) {
    EXPECT_EQ(present::pacing_report(140.17, 10)[0],
              "vsync refreshes=1402 frames=701 shown=701 dropped=0 repeated=701 max_jump=1 "
              "judder_rms_ms=0.000 judder_max_ms=0.000 cadence=2");
}

}  // namespace
