// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The web page's side of the demo without a browser: the demo clock that
// runs from the page's refreshes, and whole runs through the page's monitor
// against a page of the test's own, which refreshes at a chosen rate,
// presses keys, pauses and steps, hides and asks for the run to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pc/keyboard.hpp"
#include "pc/timing.hpp"
#include "present/presenter.hpp"
#include "run/headless_run.hpp"
#include "run/key_script.hpp"
#include "support/fixtures.hpp"
#include "support/recording.hpp"
#include "web/page_run.hpp"

namespace {

using testing_support::TempDir;

constexpr double FRAME_RATE_HZ =
    static_cast<double>(pc::FRAME_RATE_NUMERATOR) / static_cast<double>(pc::FRAME_RATE_DENOMINATOR);

// The demo's clock starts once the page's first refreshes have measured the
// display; the first picture stays up meanwhile.
double measuring_seconds(double refresh_hz) {
    return static_cast<double>(present::CALIBRATION_INTERVALS) / refresh_hz;
}

std::filesystem::path default_data() {
    return std::filesystem::path(ZEP_BINARY_DIR) / "data";
}

// A page that refreshes every `refresh_interval_ms`, starting at an odd
// time, and counts what the monitor does with it.
class TestPage final : public web::PageLink {
  public:
    double refresh_interval_ms = 1000.0 / 60.0;
    // The run is asked to end at this refresh (or this turn); 0: never.
    int stop_at_refresh = 0;
    int stop_at_turn = 0;
    // Keys pressed just before the refresh with that number (paced runs) or
    // while the frame with that count is shown (unpaced runs).
    std::multimap<int, uint16_t> keys_at_refresh;
    std::multimap<uint64_t, uint16_t> keys_at_frame;
    // Refreshes before which the page was hidden for `hidden_ms`.
    std::map<int, double> hidden_before_refresh;
    // Pause and step, given just before the refresh with that number.
    std::multimap<int, web::PageCommand> commands_at_refresh;
    // A position chosen on the slider just before the refresh with that number.
    std::map<int, uint64_t> position_at_refresh;

    int refreshes = 0;
    int turns = 0;
    uint64_t frames = 0;
    int scroll_speed = 0;
    std::vector<uint64_t> presented_frames;  // the frame count at each present
    std::vector<int> presented_at_refresh;
    pc::Picture last_presented{};
    std::string console;
    int restored = 0;
    // The frame count as each refresh was asked for, from refresh 1.
    std::vector<uint64_t> frames_at_refresh{0};
    std::vector<bool> pause_reports;

    double next_refresh() override {
        ++refreshes;
        now_ms_ += refresh_interval_ms;
        if (const auto hidden = hidden_before_refresh.find(refreshes);
            hidden != hidden_before_refresh.end()) {
            now_ms_ += hidden->second;
            was_hidden_ = true;
        }
        for (auto [key, end] = keys_at_refresh.equal_range(refreshes); key != end; ++key) {
            pending_.push_back(key->second);
        }
        for (auto [command, end] = commands_at_refresh.equal_range(refreshes); command != end;
             ++command) {
            commands_.push_back(command->second);
        }
        if (const auto position = position_at_refresh.find(refreshes);
            position != position_at_refresh.end()) {
            position_ = position->second;
        }
        frames_at_refresh.push_back(frames);
        return now_ms_;
    }
    void take_turn() override { ++turns; }
    // Each look at the clock costs a millisecond, so unpaced runs get turns.
    double now_ms() override { return now_ms_ += 1.0; }
    bool was_hidden() override { return std::exchange(was_hidden_, false); }
    bool stop_requested() override {
        return (stop_at_refresh > 0 && refreshes >= stop_at_refresh) ||
               (stop_at_turn > 0 && turns >= stop_at_turn);
    }
    std::optional<uint16_t> take_key() override {
        if (pending_.empty()) return std::nullopt;
        const uint16_t key = pending_.front();
        pending_.erase(pending_.begin());
        return key;
    }
    std::optional<web::PageCommand> take_command() override {
        if (commands_.empty()) return std::nullopt;
        const web::PageCommand command = commands_.front();
        commands_.erase(commands_.begin());
        return command;
    }
    std::optional<uint64_t> take_position() override {
        return std::exchange(position_, std::nullopt);
    }
    void present(const pc::Picture& picture) override {
        presented_frames.push_back(frames);
        presented_at_refresh.push_back(refreshes);
        last_presented = picture;
    }
    void frame_shown(uint64_t count, int speed) override {
        frames = count;
        scroll_speed = speed;
        for (auto [key, end] = keys_at_frame.equal_range(count); key != end; ++key) {
            pending_.push_back(key->second);
        }
    }
    void console_output(std::string_view text) override { console += text; }
    void video_mode_restored() override { ++restored; }
    void pause_changed(bool paused) override { pause_reports.push_back(paused); }

  private:
    double now_ms_ = 12345.5;
    bool was_hidden_ = false;
    std::vector<uint16_t> pending_;
    std::vector<web::PageCommand> commands_;
    std::optional<uint64_t> position_;
};

web::PageRunOutcome run(TestPage& page, int frames = 0, std::vector<run::ScriptedKey> keys = {},
                        const std::filesystem::path& data = default_data()) {
    web::PageRun page_run;
    page_run.data_dir = data;
    page_run.monitor.frames = frames;
    page_run.monitor.keys = std::move(keys);
    return web::run_in_page(page, page_run);
}

// --- Paced runs ------------------------------------------------------------------

class PacedRun : public ::testing::TestWithParam<double> {};

TEST_P(PacedRun, FramesFollowTheDemosClockAndEachRefreshShowsTheNewest) {
    // Given a page refreshing at the given rate for ten seconds
    const double refresh_hz = GetParam();
    const double seconds = 10.0;
    TestPage page;
    page.refresh_interval_ms = 1000.0 / refresh_hz;
    // The first refresh starts the clock; the run ends at the one after ten
    // seconds.
    page.stop_at_refresh = static_cast<int>(seconds * refresh_hz) + 2;
    // When the demo runs paced
    const web::PageRunOutcome outcome = run(page);
    // Then it shows the demo's 70.086 frames a second, whatever the refresh,
    // once the first refreshes have measured the display (give or take the
    // frames of one refresh, which are made ahead of it)
    EXPECT_FALSE(outcome.demo_ended);
    EXPECT_NEAR(static_cast<double>(outcome.frames_shown),
                FRAME_RATE_HZ * (seconds - measuring_seconds(refresh_hz)),
                2.0 + FRAME_RATE_HZ / refresh_hz);
    // and presents at most once per refresh, each time a newer frame: the
    // frames in between are never put on the screen
    ASSERT_FALSE(page.presented_frames.empty());
    for (size_t i = 1; i < page.presented_frames.size(); ++i) {
        EXPECT_GT(page.presented_frames[i], page.presented_frames[i - 1]);
        EXPECT_GT(page.presented_at_refresh[i], page.presented_at_refresh[i - 1]);
    }
    EXPECT_LE(static_cast<double>(page.presented_frames.size()),
              std::min(static_cast<double>(page.refreshes), FRAME_RATE_HZ * seconds + 2.0));
}

INSTANTIATE_TEST_SUITE_P(RefreshRates, PacedRun, ::testing::Values(30.0, 60.0, 144.0));

TEST(PacedRunHidden, AHiddenPageShowsNoFramesAndResumesWithoutCatchingUp) {
    // Given five seconds shown, a minute hidden, five seconds shown again
    TestPage page;
    page.hidden_before_refresh[301] = 60'000.0;
    page.stop_at_refresh = 602;
    const web::PageRunOutcome outcome = run(page);
    // Then the demo moved on by ten seconds (less the refreshes that
    // measured the display), not seventy
    EXPECT_NEAR(static_cast<double>(outcome.frames_shown),
                FRAME_RATE_HZ * (10.0 - measuring_seconds(60.0)), 3.0);
}

TEST(PacedRunKeys, TheViewersKeysChangeTheSpeedAndEscEndsTheDemo) {
    // Given + twice, keypad - once, then Esc a second later
    TestPage page;
    page.keys_at_refresh.insert({60, pc::KEY_PLUS});
    page.keys_at_refresh.insert({60, pc::KEY_PLUS});
    page.keys_at_refresh.insert({90, pc::KEY_KEYPAD_MINUS});
    page.keys_at_refresh.insert({150, pc::KEY_ESC});
    page.stop_at_refresh = 10'000;
    // When the demo runs paced
    const web::PageRunOutcome outcome = run(page);
    // Then it ended by itself after Esc, at speed 5 + 2 - 1, and gave the
    // screen back to the text mode
    EXPECT_TRUE(outcome.demo_ended);
    EXPECT_EQ(outcome.exit_status, 0);
    EXPECT_EQ(page.scroll_speed, 6);
    EXPECT_EQ(page.restored, 1);
    EXPECT_NEAR(static_cast<double>(outcome.frames_shown),
                FRAME_RATE_HZ * (150.0 / 60.0 - measuring_seconds(60.0)), 3.0);
}

TEST(PacedRunPause, APauseStopsTheClockAndEachStepLetsOneFrameOn) {
    // Given a page refreshing 30 times a second, so slowly that the pacing
    // passes over more than half of the frames; a pause after two seconds,
    // a step a second later and another one after that, and going on after
    // five seconds, for seven in all
    TestPage page;
    page.refresh_interval_ms = 1000.0 / 30.0;
    page.commands_at_refresh.insert({60, web::PageCommand::TogglePause});
    page.commands_at_refresh.insert({90, web::PageCommand::StepFrame});
    page.commands_at_refresh.insert({120, web::PageCommand::StepFrame});
    page.commands_at_refresh.insert({150, web::PageCommand::TogglePause});
    page.stop_at_refresh = 211;
    // When the demo runs paced
    const web::PageRunOutcome outcome = run(page);
    // Then no frame comes while paused, but one for each step, half a second
    // after it at the latest
    ASSERT_GT(page.frames_at_refresh.size(), 150u);
    const uint64_t paused = page.frames_at_refresh[61];
    EXPECT_EQ(page.frames_at_refresh[90], paused);
    EXPECT_EQ(page.frames_at_refresh[105], paused + 1);
    EXPECT_EQ(page.frames_at_refresh[120], paused + 1);
    EXPECT_EQ(page.frames_at_refresh[135], paused + 2);
    EXPECT_EQ(page.frames_at_refresh[150], paused + 2);
    // and each stepped frame is put on the screen, though the pacing would
    // have passed over most
    for (const uint64_t stepped : {paused + 1, paused + 2}) {
        EXPECT_NE(std::find(page.presented_frames.begin(), page.presented_frames.end(), stepped),
                  page.presented_frames.end())
            << "frame " << stepped;
    }
    // and the clock goes on from where it stood: four seconds of frames,
    // not seven
    EXPECT_NEAR(static_cast<double>(outcome.frames_shown),
                FRAME_RATE_HZ * (4.0 - measuring_seconds(30.0)) + 2.0, 4.0);
    // and the page hears of the pause once and of going on once
    EXPECT_EQ(page.pause_reports, (std::vector<bool>{true, false}));
}

TEST(PacedRunPause, AStepWhileRunningPausesAndAHiddenPauseStaysPaused) {
    // Given a step after two seconds, then a minute hidden while paused
    TestPage page;
    page.commands_at_refresh.insert({120, web::PageCommand::StepFrame});
    page.hidden_before_refresh[200] = 60'000.0;
    page.stop_at_refresh = 300;
    // When the demo runs paced
    const web::PageRunOutcome outcome = run(page);
    // Then it stood still from the step on, through the hidden minute
    EXPECT_EQ(outcome.frames_shown, page.frames_at_refresh[121]);
    EXPECT_EQ(page.pause_reports, (std::vector<bool>{true}));
}

TEST(PacedRunPosition, ThePageGoesBackToAPositionAndShowsTheFramesARunHasThere) {
    // Given five seconds shown with a + at refresh 100, then the slider set
    // to frame 100, and the run going on for two seconds more
    TestPage page;
    page.keys_at_refresh.insert({100, pc::KEY_PLUS});
    page.position_at_refresh[300] = 100;
    page.stop_at_refresh = 420;
    run(page);
    // Then the frames presented go back once, to just after frame 100
    const auto back = std::adjacent_find(page.presented_frames.begin(), page.presented_frames.end(),
                                         [](uint64_t a, uint64_t b) { return b < a; });
    ASSERT_NE(back, page.presented_frames.end());
    EXPECT_GT(*back, 250u);
    EXPECT_GT(*(back + 1), 100u);
    EXPECT_LT(*(back + 1), 110u);
    EXPECT_TRUE(std::is_sorted(back + 1, page.presented_frames.end()));
    // and the last picture is that of a run from the start with the same
    // key at the same frame
    const uint64_t last = page.presented_frames.back();
    const uint64_t plus_at = page.frames_at_refresh[100];
    const testing_support::Recording recording =
        testing_support::record(default_data(), static_cast<int>(last),
                                {run::ScriptedKey{static_cast<int>(plus_at), pc::KEY_PLUS}});
    ASSERT_EQ(recording.frames.size(), last);
    EXPECT_EQ(page.last_presented, recording.frames.back());
}

TEST(PacedRunMissingFile, AMissingFileEndsTheRunWithTheDemosMessage) {
    // Given the default data set without ZEP.QX4
    TempDir data;
    for (const char* name : {"ZEP.QX1", "ZEP.QX2", "ZEP.QX3", "ZEP.QX5", "ZEP.QX6"}) {
        std::filesystem::copy_file(default_data() / name, data / name);
    }
    TestPage page;
    page.stop_at_refresh = 1000;
    // When the demo runs
    const web::PageRunOutcome outcome = run(page, 0, {}, data.path());
    // Then it says which file it missed, ends with status 1 and shows no frame
    EXPECT_TRUE(outcome.demo_ended);
    EXPECT_EQ(outcome.exit_status, 1);
    EXPECT_NE(page.console.find("Where is file ZEP.QX4?\n"), std::string::npos) << page.console;
    EXPECT_TRUE(page.presented_frames.empty());
    EXPECT_EQ(page.restored, 1);
}

// --- Unpaced runs (the page's test entry) ------------------------------------------

TEST(UnpacedRun, FramesAndKeysAreThoseOfTheRecorder) {
    // Given scripted keys and one key the viewer presses during frame 200
    const std::vector<run::ScriptedKey> keys = run::parse_key_script("40:+,41:+,120:-");
    TestPage page;
    page.keys_at_frame.insert({200, pc::KEY_PLUS});
    // When the page runs the demo unpaced to frame 299
    const web::PageRunOutcome outcome = run(page, 300, keys);
    // Then the last frame presented is the recorder's frame 299 with the
    // viewer's key in the script at frame 200
    const testing_support::Recording recording = testing_support::record(
        default_data(), 300, run::parse_key_script("40:+,41:+,120:-,200:+"));
    ASSERT_EQ(recording.frames.size(), 300u);
    EXPECT_FALSE(outcome.demo_ended);
    EXPECT_EQ(outcome.frames_shown, 300u);
    EXPECT_EQ(page.scroll_speed, 7);
    EXPECT_TRUE(page.last_presented == recording.frames.back());
    EXPECT_EQ(page.presented_frames.back(), 300u);
    // and the page had its turns without waiting for a refresh
    EXPECT_GE(page.turns, 2);
    EXPECT_EQ(page.refreshes, 0);
}

TEST(UnpacedRun, ThePageCanEndTheRunAtItsTurn) {
    TestPage page;
    page.stop_at_turn = 1;
    const web::PageRunOutcome outcome = run(page, 100'000);
    EXPECT_FALSE(outcome.demo_ended);
    EXPECT_EQ(page.turns, 1);
    EXPECT_LT(outcome.frames_shown, 1000u);
}

}  // namespace
