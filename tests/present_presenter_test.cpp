// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The pacing of the demo's frames onto displays that exist only in the test:
// fixed rates of 30 to 144 Hz and irregular variable-refresh intervals. The
// pure schedule is checked against arithmetic done here independently, and
// the presenter, driven as a front end drives it, against the schedule.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "present/frame_clock.hpp"
#include "present/pacing_mode.hpp"
#include "present/pacing_report.hpp"
#include "present/pacing_stats.hpp"
#include "present/presenter.hpp"
#include "present/refresh_estimator.hpp"
#include "present/schedule.hpp"
#include "present/simulated_display.hpp"

namespace present {
// Readable failures.
void PrintTo(const Shown& shown, std::ostream* out) {
    *out << "frame " << shown.frame << " at " << shown.weight << "/256";
}
}  // namespace present

namespace {

using present::DEMO_CLOCK;
using present::FULL_WEIGHT;
using present::NS_PER_SECOND;
using present::PacingMode;
using present::Presenter;
using present::Shown;
using present::Step;

constexpr int64_t TEN_SECONDS = 10 * NS_PER_SECOND;
// The demo's frame period in nanoseconds, worked out here from the dot
// clock, for arithmetic independent of the presenter's own.
const double FRAME_NS = 359200.0 * 1e9 / 25175000.0;

// --- The demo's clock --------------------------------------------------------

TEST(FrameClock, DueTimesAreExactAfterDaysOfFrames) {
    // Given the demo's clock, 25175000 frames take exactly 359200 s.
    EXPECT_EQ(DEMO_CLOCK.due_ns(25'175'000ull * 3), 3 * 359'200 * NS_PER_SECOND);
    // Then every frame is due at the first nanosecond on or after n periods,
    // however far into the run (10^11 frames is some 45 years).
    for (const uint64_t frame :
         {1ull, 2ull, 701ull, 1'007ull, 123'456'789ull, 100'000'000'000ull}) {
        const int64_t due = DEMO_CLOCK.due_ns(frame);
        EXPECT_EQ(DEMO_CLOCK.newest_due(due), frame);
        EXPECT_EQ(DEMO_CLOCK.newest_due(due - 1), frame - 1);
    }
    EXPECT_EQ(DEMO_CLOCK.frames_due_before(TEN_SECONDS), 701u);  // 700.86 periods
}

TEST(PacingMode, NamesRoundTripAndNothingElseParses) {
    for (const PacingMode mode : present::PACING_MODES) {
        EXPECT_EQ(present::parse_pacing_mode(present::pacing_mode_name(mode)), mode);
    }
    for (const char* text : {"", "Vsync", "vsync ", "tear", "blend\n"}) {
        EXPECT_FALSE(present::parse_pacing_mode(text)) << text;
    }
}

// --- The schedule on simulated displays --------------------------------------

struct Display {
    const char* name;
    std::vector<int64_t> refreshes;
};

std::vector<Display> displays() {
    std::vector<Display> all;
    for (const auto& [name, hz] :
         {std::pair{"fixed50", 50.0}, std::pair{"fixed60", 60.0}, std::pair{"fixed75", 75.0},
          std::pair{"fixed120", 120.0}, std::pair{"fixed144", 144.0}}) {
        all.push_back({name, present::fixed_refresh_times(hz, TEN_SECONDS)});
    }
    // Variable refresh between 144 and 48 Hz.
    all.push_back(
        {"variable", present::irregular_refresh_times(0x5EED, 6'944'444, 20'833'333, TEN_SECONDS)});
    return all;
}

class ScheduleOn : public testing::TestWithParam<Display> {};

TEST_P(ScheduleOn, VsyncShowsTheFrameTheOriginalScreenShowedAtEachRefresh) {
    const std::vector<int64_t>& refreshes = GetParam().refreshes;
    const std::vector<Shown> shown = schedule(PacingMode::Vsync, DEMO_CLOCK, refreshes);
    ASSERT_EQ(shown.size(), refreshes.size());
    for (size_t k = 0; k < shown.size(); ++k) {
        const auto expected = static_cast<uint64_t>(std::floor(refreshes[k] / FRAME_NS));
        ASSERT_EQ(shown[k], (Shown{expected, FULL_WEIGHT})) << "refresh " << k;
    }
}

TEST_P(ScheduleOn, BlendMixesTheFramesOfEachRefreshByTheTimeTheyCover) {
    const std::vector<int64_t>& refreshes = GetParam().refreshes;
    const std::vector<Shown> shown = schedule(PacingMode::Blend, DEMO_CLOCK, refreshes);
    present::PacingStats stats;
    for (size_t k = 0; k + 1 < shown.size(); ++k) {
        stats.add(refreshes[k], shown[k]);
        // The frames the original screen showed while this refresh is up,
        // with the time each covers.
        const double from = static_cast<double>(refreshes[k]);
        const double to = static_cast<double>(refreshes[k + 1]);
        std::map<uint64_t, double> share;
        double mean_frame = 0;
        for (auto n = static_cast<uint64_t>(std::floor(from / FRAME_NS)); n * FRAME_NS < to; ++n) {
            const double covered = std::min(to, (n + 1) * FRAME_NS) - std::max(from, n * FRAME_NS);
            share[n] = covered / (to - from);
            mean_frame += static_cast<double>(n) * share[n];
        }
        // The mix keeps the mean frame; with two frames, each has its share
        // (a share too small for a 256th leaves the other frame alone).
        const double weight = shown[k].weight / 256.0;
        const double mix_mean = static_cast<double>(shown[k].frame) - (1 - weight);
        constexpr double ROUNDING = 0.5 / 256 + 1e-6;
        ASSERT_NEAR(mix_mean, mean_frame, ROUNDING) << "refresh " << k;
        if (share.size() == 2) {
            ASSERT_NEAR(weight, share[shown[k].frame], ROUNDING) << "refresh " << k;
        }
    }
    // Displays of 48 Hz and more have every frame in some mix, in order.
    EXPECT_EQ(stats.out_of_order(), 0u);
    EXPECT_EQ(stats.shown(), *stats.newest_frame() + 1);
}

TEST_P(ScheduleOn, RetimeShowsEveryFrameExactlyOnceInOrder) {
    const std::vector<int64_t>& refreshes = GetParam().refreshes;
    const std::vector<Shown> shown = schedule(PacingMode::Retime, DEMO_CLOCK, refreshes);
    for (size_t k = 0; k < shown.size(); ++k) ASSERT_EQ(shown[k], (Shown{k, FULL_WEIGHT}));
}

INSTANTIATE_TEST_SUITE_P(Displays, ScheduleOn, testing::ValuesIn(displays()),
                         [](const testing::TestParamInfo<Display>& info) {
                             return std::string(info.param.name);
                         });

// Ten seconds at a fixed rate: 701 frames fall due. Below the demo's rate
// each refresh shows a new frame and the rest are dropped; above it every
// frame is shown, the surplus refreshes repeating one (at 144 Hz all of them,
// each two or three times). The last refresh at 75 Hz comes before frame 700.
struct VsyncCounts {
    double hz;
    uint64_t refreshes, shown, dropped, repeated, max_jump;
};

class VsyncOnFixedDisplay : public testing::TestWithParam<VsyncCounts> {};

TEST_P(VsyncOnFixedDisplay, DropsAndRepeatsWhatTheRatesLeaveOver) {
    const VsyncCounts& expected = GetParam();
    const present::PacingSummary got = simulate_pacing(PacingMode::Vsync, expected.hz, 10);
    EXPECT_EQ(got.refreshes, expected.refreshes);
    EXPECT_EQ(got.frames, 701u);
    EXPECT_EQ(got.shown, expected.shown);
    EXPECT_EQ(got.dropped, expected.dropped);
    EXPECT_EQ(got.repeated, expected.repeated);
    EXPECT_EQ(got.max_jump, expected.max_jump);
}

INSTANTIATE_TEST_SUITE_P(Rates, VsyncOnFixedDisplay,
                         testing::Values(VsyncCounts{50, 500, 500, 201, 0, 2},
                                         VsyncCounts{60, 600, 600, 101, 0, 2},
                                         VsyncCounts{75, 750, 700, 1, 50, 1},
                                         VsyncCounts{120, 1200, 701, 0, 499, 1},
                                         VsyncCounts{144, 1440, 701, 0, 700, 1}));

TEST(PacingReport, SixtyHertzLinesInTheFormScriptsRead) {
    // Free on a variable-refresh display that cannot go above 60 Hz gets what vsync gets.
    EXPECT_EQ(present::pacing_report(60),
              (std::vector<std::string>{
                  "vsync refreshes=600 frames=701 shown=600 dropped=101 repeated=0 max_jump=2 "
                  "judder_rms_ms=4.119 judder_max_ms=7.237 cadence=1,1,1,1,1,1,0",
                  "blend refreshes=600 frames=701 shown=701 dropped=0 repeated=499 max_jump=2 "
                  "judder_rms_ms=0.495 judder_max_ms=0.870 cadence=1,1,1,1,1,1,0",
                  "retime refreshes=600 frames=600 shown=600 dropped=0 repeated=0 max_jump=1 "
                  "judder_rms_ms=0.000 judder_max_ms=0.000 cadence=1",
                  "free refreshes=600 frames=701 shown=600 dropped=101 repeated=0 max_jump=2 "
                  "judder_rms_ms=4.119 judder_max_ms=7.237 cadence=1,1,1,1,1,1,0"}));
    // At 144 Hz free refreshes once per frame, at the frame's due time.
    EXPECT_EQ(present::pacing_report(144, 10)[3],
              "free refreshes=701 frames=701 shown=701 dropped=0 repeated=0 max_jump=1 "
              "judder_rms_ms=0.000 judder_max_ms=0.000 cadence=1");
}

TEST(PacingReport, RefusesRatesAndLengthsOutOfRange) {
    for (const auto& [hz, seconds] : std::vector<std::pair<double, double>>{
             {0, 10}, {-60, 10}, {1001, 10}, {NAN, 10}, {60, 0}, {60, 3601}, {60, NAN}}) {
        EXPECT_THROW(present::pacing_report(hz, seconds), std::invalid_argument)
            << hz << " " << seconds;
    }
}

// --- The refresh-rate estimator ----------------------------------------------

TEST(RefreshEstimator, FindsNtscRateAndPhaseFromJitteryPresentsWithOutliers) {
    // Given presents at 59.94 Hz that return up to 1 ms after the refresh,
    // with a missed refresh now and then and every tenth wake-up 7 ms late,
    const double period = 1001.0 * 1e9 / 60000.0;
    const int64_t start = 7 * NS_PER_SECOND;
    present::RefreshEstimator estimator(60);  // what SDL reports
    uint64_t state = 12345;
    constexpr int REFRESHES = 300;
    for (int k = 0; k < REFRESHES; ++k) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        if (k % 37 == 36) continue;
        const double jitter = static_cast<double>(state >> 40) / double(1 << 24) * 1e6;
        const double late = k % 10 == 9 ? 7e6 : 0;
        estimator.add(start + std::llround(k * period + jitter + late));
    }
    // Then the rate comes out to a hundredth of a hertz, presents wait, and
    // the next refresh is foreseen within a quarter of a millisecond of
    // where presents return on average (half a millisecond after it).
    EXPECT_TRUE(estimator.measured());
    EXPECT_NEAR(estimator.hz(), 59.94, 0.01);
    EXPECT_TRUE(estimator.waits_for_refresh());
    const double next = start + REFRESHES * period + 0.5e6;
    EXPECT_NEAR(static_cast<double>(estimator.next_refresh_after(std::llround(next - period / 2))),
                next, 0.25e6);
}

// The window moves to a monitor of another rate.
class RefreshEstimatorAcrossMonitors : public testing::TestWithParam<std::pair<double, double>> {};

TEST_P(RefreshEstimatorAcrossMonitors, FollowsTheNewRate) {
    const auto [before_hz, after_hz] = GetParam();
    present::RefreshEstimator estimator(before_hz);
    int64_t t = NS_PER_SECOND;
    for (int k = 0; k < 2 * before_hz; ++k) estimator.add(t += std::llround(1e9 / before_hz));
    for (int k = 0; k < 3 * after_hz; ++k) estimator.add(t += std::llround(1e9 / after_hz));
    EXPECT_NEAR(estimator.hz(), after_hz, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Rates, RefreshEstimatorAcrossMonitors,
                         testing::Values(std::pair{144.0, 60.0}, std::pair{60.0, 144.0},
                                         std::pair{60.0, 75.0}));

TEST(RefreshEstimator, PresentsThatReturnAtOnceDoNotWaitForARefresh) {
    present::RefreshEstimator estimator(60);
    for (int k = 0; k < 20; ++k) estimator.add(1'000'000 + k * 180'000 + (k % 3) * 20'000);
    EXPECT_FALSE(estimator.waits_for_refresh());
}

// --- The presenter, driven as a front end drives it --------------------------

// A display for the presenter. With vsync a present completes when the first
// refresh after it begins (later, while the display is frozen); without, a
// moment after it was made.
struct FakeDisplay {
    double hz = 60;
    bool vsync = true;
    int64_t first_ns = 5 * NS_PER_SECOND;  // steady clocks do not start at 0
    int64_t frozen_from_ns = 0;
    int64_t frozen_until_ns = 0;
    static constexpr int64_t PRESENT_WORK_NS = 50'000;

    int64_t refresh(uint64_t k) const { return first_ns + present::fixed_refresh_ns(hz, k); }
    int64_t present(int64_t now) const {
        if (now >= frozen_from_ns && now < frozen_until_ns) now = frozen_until_ns;
        if (!vsync) return now + PRESENT_WORK_NS;
        auto k = static_cast<uint64_t>(std::max<double>(0, (now - first_ns) * hz / 1e9 - 1));
        while (refresh(k) <= now) ++k;
        return refresh(k);
    }
};

struct Presented {
    int64_t time_ns;
    Shown shown;
};

struct FrontEndRun {
    int64_t now_ns = 0;
    uint64_t frames = 0;  // made by the machine
    std::vector<Presented> presents;
};

// The front end's loop until `end_ns`: the machine makes frames in no time,
// waits and presents take the simulated time.
void drive(Presenter& presenter, const FakeDisplay& display, FrontEndRun& run, int64_t end_ns) {
    if (run.frames == 0) {
        run.now_ns = display.first_ns - 3'000'000;
        presenter.frame_arrived();
        run.frames = 1;
    }
    int frames_in_a_row = 0;
    while (run.now_ns < end_ns) {
        const Step step = presenter.next(run.now_ns);
        switch (step.action) {
            case Step::Action::NextFrame:
                ASSERT_LT(++frames_in_a_row, 1000) << "frames asked for without end";
                presenter.frame_arrived();
                ++run.frames;
                break;
            case Step::Action::Wait:
                ASSERT_GT(step.until_ns, run.now_ns);
                run.now_ns = step.until_ns;
                break;
            case Step::Action::Present:
                frames_in_a_row = 0;
                run.now_ns = display.present(run.now_ns);
                run.presents.push_back({run.now_ns, {run.frames - 1, step.weight}});
                presenter.refreshed(run.now_ns);
                break;
        }
    }
}

class PresenterOnVsyncDisplay : public testing::TestWithParam<std::tuple<PacingMode, double>> {};

TEST_P(PresenterOnVsyncDisplay, ShowsWhatTheScheduleSaysForEachRefresh) {
    // Given a display with vsync and a presenter told its rate,
    const auto [mode, hz] = GetParam();
    const FakeDisplay display{hz};
    Presenter presenter({mode, hz});
    FrontEndRun run;
    // When a front end runs the demo on it for ten seconds,
    drive(presenter, display, run, display.first_ns + TEN_SECONDS);
    ASSERT_TRUE(presenter.clock_start_ns());
    const int64_t origin = *presenter.clock_start_ns();
    // Then the first picture was held while the display was measured,
    std::vector<int64_t> times;
    std::vector<Shown> online;
    for (const Presented& p : run.presents) {
        if (p.time_ns < origin) {
            EXPECT_EQ(p.shown, (Shown{0, FULL_WEIGHT}));
        } else {
            times.push_back(p.time_ns - origin);
            online.push_back(p.shown);
        }
    }
    EXPECT_EQ(run.presents.size() - times.size(), present::CALIBRATION_INTERVALS);
    // and from the clock's start on, every refresh was presented once and
    // showed what the schedule gives for it.
    for (size_t k = 1; k < times.size(); ++k) {
        ASSERT_NEAR(static_cast<double>(times[k] - times[k - 1]), 1e9 / hz, 1) << "refresh " << k;
    }
    // (The refresh at the start still shows the first picture alone, held
    // before the clock was known to start there, where blend would mix in
    // frame 1.)
    const std::vector<Shown> expected = schedule(mode, DEMO_CLOCK, times);
    for (size_t k = mode == PacingMode::Blend ? 1 : 0; k < online.size(); ++k) {
        ASSERT_EQ(online[k], expected[k]) << "refresh " << k << " at " << times[k];
    }
    EXPECT_EQ(presenter.mode(), mode);
    EXPECT_EQ(presenter.stats().out_of_order(), 0u);
    if (mode == PacingMode::Retime && hz == 60) {
        EXPECT_NE(presenter.take_message().value_or("").find("60.00 Hz, 14 % slower"),
                  std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ModesAndRates, PresenterOnVsyncDisplay,
    testing::Combine(testing::Values(PacingMode::Vsync, PacingMode::Blend, PacingMode::Retime),
                     testing::Values(30.0, 50.0, 60.0, 75.0, 120.0, 144.0)),
    [](const testing::TestParamInfo<std::tuple<PacingMode, double>>& info) {
        return std::string(present::pacing_mode_name(std::get<0>(info.param))) +
               std::to_string(static_cast<int>(std::get<1>(info.param)));
    });

// A pause, or a display that hangs for ten seconds, in the middle of a run.
struct Gap {
    const char* name;
    bool announced;  // a pause; else the display hangs
    int64_t length_ns;
};

class PresenterAfterAGap : public testing::TestWithParam<Gap> {};

TEST_P(PresenterAfterAGap, GoesOnWhereItStoppedWithoutRacingAhead) {
    // Given two seconds of vsync at 60 Hz, then a pause or a display that
    // hangs, then two seconds more,
    const Gap& gap = GetParam();
    FakeDisplay display{60};
    const int64_t gap_at = display.first_ns + 2 * NS_PER_SECOND;
    if (!gap.announced) {
        display.frozen_from_ns = gap_at;
        display.frozen_until_ns = gap_at + gap.length_ns;
    }
    Presenter presenter({PacingMode::Vsync, 60});
    FrontEndRun run;
    drive(presenter, display, run, gap_at);
    if (gap.announced) {
        presenter.pause(run.now_ns);
        drive(presenter, display, run, run.now_ns + gap.length_ns);
        presenter.resume(run.now_ns);
    }
    drive(presenter, display, run, gap_at + gap.length_ns + 2 * NS_PER_SECOND);
    // Then the demo's clock ran four seconds (280 frames, give or take the
    // measuring at the start and the refresh at the gap),
    EXPECT_NEAR(static_cast<double>(run.frames), 4 * 70.086, 16);
    // and no refresh stepped further than 60 Hz vsync ever does.
    for (size_t k = 1; k < run.presents.size(); ++k) {
        ASSERT_LE(run.presents[k].shown.frame - run.presents[k - 1].shown.frame, 2u) << k;
    }
}

// A short pause is shorter than a stall the clock would slip for.
INSTANTIATE_TEST_SUITE_P(PauseOrStall, PresenterAfterAGap,
                         testing::Values(Gap{"ShortPause", true, 200'000'000},
                                         Gap{"LongPause", true, TEN_SECONDS},
                                         Gap{"DisplayHung", false, TEN_SECONDS}),
                         [](const testing::TestParamInfo<Gap>& info) {
                             return std::string(info.param.name);
                         });

TEST(PresenterAfterAModeSwitch, MeasuresTheNewRateAndShowsEveryFrameTwiceAt140Hz) {
    // Given three seconds of vsync on a 144 Hz display, then fullscreen in
    // its 140 Hz mode (140.17 Hz: twice the demo's rate), told to the presenter,
    Presenter presenter({PacingMode::Vsync, 144});
    FrontEndRun run;
    const FakeDisplay desktop{144};
    drive(presenter, desktop, run, desktop.first_ns + 3 * NS_PER_SECOND);
    FakeDisplay fullscreen{140.17};
    fullscreen.first_ns = run.now_ns + 5'000'000;  // the switch takes a moment
    presenter.display_changed(140);
    const size_t before = run.presents.size();
    drive(presenter, fullscreen, run, fullscreen.first_ns + 4 * NS_PER_SECOND);
    // Then, once the new rate is measured (a second), every frame is on two
    // refreshes, one after the other.
    std::map<uint64_t, int> refreshes_of;
    for (size_t k = before; k < run.presents.size(); ++k) {
        if (run.presents[k].time_ns < fullscreen.first_ns + NS_PER_SECOND) continue;
        ++refreshes_of[run.presents[k].shown.frame];
    }
    ASSERT_GT(refreshes_of.size(), 180u);
    refreshes_of.erase(refreshes_of.begin());  // the edges of the span looked at
    refreshes_of.erase(std::prev(refreshes_of.end()));
    uint64_t expected_frame = refreshes_of.begin()->first;
    for (const auto& [frame, refreshes] : refreshes_of) {
        ASSERT_EQ(frame, expected_frame++) << "a frame was dropped";
        ASSERT_EQ(refreshes, 2) << "frame " << frame;
    }
}

// Presents that return at once, as on a virtual X server.
struct WithoutVsync {
    PacingMode requested;
    double nominal_hz;
    PacingMode applies;
    bool on_timer;
    double interval_ns;  // between presents once the mode applies
};

class PresenterWithoutVsync : public testing::TestWithParam<WithoutVsync> {};

TEST_P(PresenterWithoutVsync, FallsBackAndShowsEveryFrameOnceOnItsClock) {
    const WithoutVsync& c = GetParam();
    const FakeDisplay display{60, false};
    Presenter presenter({c.requested, c.nominal_hz});
    FrontEndRun run;
    drive(presenter, display, run, display.first_ns + 3 * NS_PER_SECOND);
    EXPECT_EQ(presenter.mode(), c.applies);
    EXPECT_EQ(presenter.on_timer(), c.on_timer);
    EXPECT_FALSE(presenter.wants_vsync());
    const std::optional<std::string> message = presenter.take_message();
    if (c.requested == PacingMode::Free) {
        EXPECT_FALSE(message);
    } else {
        EXPECT_NE(message.value_or("").find("do not wait"), std::string::npos);
    }
    // Past the first picture, each frame once, one after the other, evenly.
    size_t first = 0;
    while (run.presents[first].shown.frame == 0) ++first;
    ASSERT_GT(run.presents.size() - first, 150u);
    for (size_t k = first; k < run.presents.size(); ++k) {
        ASSERT_EQ(run.presents[k].shown.frame, k - first + 1) << k;
        if (k == first) continue;  // after the first picture's present, which was measured
        const int64_t interval = run.presents[k].time_ns - run.presents[k - 1].time_ns;
        ASSERT_NEAR(static_cast<double>(interval), c.interval_ns, 1) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PresenterWithoutVsync,
    testing::Values(WithoutVsync{PacingMode::Free, 60, PacingMode::Free, false, FRAME_NS},
                    WithoutVsync{PacingMode::Vsync, 60, PacingMode::Free, false, FRAME_NS},
                    WithoutVsync{PacingMode::Blend, 0, PacingMode::Free, false, FRAME_NS},
                    WithoutVsync{PacingMode::Retime, 60, PacingMode::Retime, true, 1e9 / 60},
                    WithoutVsync{PacingMode::Retime, 0, PacingMode::Free, false, FRAME_NS}));

}  // namespace
