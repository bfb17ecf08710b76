// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The frame loop as the display sees it: page flipping, the logo cycle, the
// keys, and the start-up failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/driver.hpp"
#include "pc/machine.hpp"
#include "run/headless_run.hpp"
#include "support/demo_under_test.hpp"
#include "support/fixtures.hpp"
#include "support/headless_on_demo.hpp"
#include "support/recording.hpp"

namespace {

using testing_support::the_demo;

using testing_support::DataSet;
using testing_support::record;
using testing_support::TempDir;

const std::string STARTUP_MESSAGE =
    std::string(11, '\n') + "  Please spin your head for a moment...  ";

// Four logo frames of one colour each, so every frame tells which was copied.
DataSet coloured_logos() {
    DataSet data;
    for (int i = 0; i < 4; ++i) {
        data.logos[static_cast<size_t>(i)] =
            testing_support::solid_logo_file(static_cast<uint8_t>(9 + i));
    }
    return data;
}

TEST(FrameLoop, LogoRestsTwentyFramesThenGlintsThroughTheOtherThreeAndBack) {
    TempDir dir;
    testing_support::write_data_set(dir.path(), coloured_logos());
    const auto recording = record(dir.path(), 65);
    ASSERT_EQ(recording.frames.size(), 65u);
    const std::vector<int> cycle = {9, 9, 9, 9, 9, 9,  9,  9,  9,  9,  9,  9,  9,  9,  9,
                                    9, 9, 9, 9, 9, 10, 10, 11, 11, 12, 12, 11, 11, 10, 10};
    for (size_t i = 0; i < recording.frames.size(); ++i) {
        const auto expected = static_cast<uint8_t>(cycle[i % 30]);
        EXPECT_EQ(testing_support::count_colour(recording.frames[i], expected), pc::SCREEN_PIXELS)
            << "frame " << i;
    }
}

TEST(FrameLoop, LogoCycleRunsOnThroughTheFlyOffsOwnFrames) {
    // Given coloured logos, a font that draws nothing and a text whose pause
    // is read in frame 0, so that its letters fly off in frames 111 to 177
    TempDir dir;
    testing_support::write_data_set(dir.path(), coloured_logos());
    const std::vector<uint8_t> text{'a', 'd', 'K', 'z'};
    const auto recording = record(dir.path(), 240, {}, &text);
    ASSERT_EQ(recording.frames.size(), 240u);
    const std::vector<int> cycle = {9, 9, 9, 9, 9, 9,  9,  9,  9,  9,  9,  9,  9,  9,  9,
                                    9, 9, 9, 9, 9, 10, 10, 11, 11, 12, 12, 11, 11, 10, 10};
    // Then the pass that reads d copies step 111 of the cycle, which the
    // fly-off's first frame copies over at once: the fly-off's frames show
    // steps 112 to 178. Frame 178 shows the picture of frame 176 again, and
    // from frame 179 on the cycle is in step with the frames once more
    for (size_t i = 0; i < recording.frames.size(); ++i) {
        const size_t step = i <= 110 ? i : i <= 177 ? i + 1 : i == 178 ? 177 : i;
        const auto expected = static_cast<uint8_t>(cycle[step % 30]);
        EXPECT_EQ(testing_support::count_colour(recording.frames[i], expected), pc::SCREEN_PIXELS)
            << "frame " << i;
    }
}

TEST(FrameLoop, FirstPassDrawsThePageOnDisplayAndLaterPassesTheHiddenOne) {
    TempDir dir;
    testing_support::write_data_set(dir.path(), coloured_logos());
    // Given what the display shows during each pass and which page the pass draws
    std::vector<uint16_t> shown_while_drawing;
    std::vector<uint16_t> drawn;
    run::HeadlessRun run;
    run.data_dir = dir.path();
    run.frames = 6;
    run.console = [](std::string_view) {};
    uint16_t shown = 0;  // the mode set shows page 0
    testing_support::run_on_the_demo(run, [&](int, const pc::Picture&) {
        // At the retrace the pass's page has just been drawn.
        drawn.push_back(demo::DISPLAY_PAGES[static_cast<size_t>(the_demo().draw_page)].offset);
        shown_while_drawing.push_back(shown);
        shown = the_demo().machine.displayed_start();
    });
    ASSERT_EQ(drawn.size(), 6u);
    EXPECT_EQ(drawn[0], 0x0000);
    EXPECT_EQ(shown_while_drawing[0], 0x0000);
    for (size_t i = 1; i < drawn.size(); ++i) {
        EXPECT_EQ(drawn[i], i % 2 ? 0x2000 : 0x0000) << "pass " << i;
        EXPECT_NE(drawn[i], shown_while_drawing[i]) << "pass " << i;
    }
}

struct KeyCase {
    const char* script;
    int frames;
    int expected_speed;
    int keys_left;
};

class Keys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(Keys, ChangeTheSpeedOnePerPassWithinItsLimits) {
    TempDir dir;
    testing_support::write_data_set(dir.path(), DataSet{});
    run::HeadlessRun run;
    run.data_dir = dir.path();
    run.frames = GetParam().frames;
    run.keys = run::parse_key_script(GetParam().script);
    run.console = [](std::string_view) {};
    int speed = -1;
    int keys_left = -1;
    testing_support::run_on_the_demo(run, [&](int, const pc::Picture&) {
        speed = the_demo().scroll_speed;
        keys_left = the_demo().machine.keyboard.size();
    });
    EXPECT_EQ(speed, GetParam().expected_speed);
    EXPECT_EQ(keys_left, GetParam().keys_left);
}

INSTANTIATE_TEST_SUITE_P(
    KeyTable, Keys,
    ::testing::Values(KeyCase{"0:+", 1, 6, 0},
                      // one key per pass: three keys at once take three passes
                      KeyCase{"0:+,0:+,0:+", 2, 7, 1}, KeyCase{"0:+,0:+,0:+", 3, 8, 0},
                      KeyCase{"0:-,1:-,2:-,3:-,4:-,5:-,6:-", 7, 0, 0},
                      KeyCase{"0:x,1:q,2: ", 3, 5, 0},
                      // 28 presses of + from 5 stop at 32
                      KeyCase{"0:+,1:+,2:+,3:+,4:+,5:+,6:+,7:+,8:+,9:+,10:+,11:+,12:+,13:+,"
                              "14:+,15:+,16:+,17:+,18:+,19:+,20:+,21:+,22:+,23:+,24:+,25:+,26:+,"
                              "27:+",
                              28, 32, 0}));

TEST(Keys, EscFinishesAndShowsItsPassThenEndsTheDemo) {
    TempDir dir;
    testing_support::write_data_set(dir.path(), coloured_logos());
    const auto recording = record(dir.path(), 100, run::parse_key_script("3:esc"));
    EXPECT_TRUE(recording.outcome.demo_ended);
    EXPECT_EQ(recording.outcome.exit_status, 0);
    EXPECT_EQ(recording.frames.size(), 4u);
    EXPECT_FALSE(the_demo().machine.graphics_mode());
}

TEST(Keys, FullBufferDropsFurtherKeys) {
    TempDir dir;
    testing_support::write_data_set(dir.path(), DataSet{});
    std::string script;
    for (int i = 0; i < 20; ++i) script += (i ? "," : "") + std::string("0:+");
    run::HeadlessRun run;
    run.data_dir = dir.path();
    run.frames = 40;
    run.keys = run::parse_key_script(script);
    run.console = [](std::string_view) {};
    int speed = 0;
    testing_support::run_on_the_demo(
        run, [&](int, const pc::Picture&) { speed = the_demo().scroll_speed; });
    EXPECT_EQ(speed, 5 + 15);
}

struct MissingCase {
    std::vector<const char*> removed;
    const char* message;
};

class MissingFile : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingFile, EndsWithItsMessageAndStatusOneWithoutAFrame) {
    TempDir dir;
    testing_support::write_data_set(dir.path(), coloured_logos());
    for (const char* name : GetParam().removed) std::filesystem::remove(dir / name);
    const auto recording = record(dir.path(), 5);
    EXPECT_TRUE(recording.outcome.demo_ended);
    EXPECT_EQ(recording.outcome.exit_status, 1);
    EXPECT_TRUE(recording.frames.empty());
    EXPECT_EQ(recording.console, STARTUP_MESSAGE + GetParam().message + "\n");
    EXPECT_FALSE(the_demo().machine.graphics_mode());
}

INSTANTIATE_TEST_SUITE_P(
    EachFile, MissingFile,
    ::testing::Values(MissingCase{{"ZEP.QX1"}, "Where is file ZEP.QX1?"},
                      MissingCase{{"ZEP.QX2"}, "Where is file ZEP.QX2?"},
                      MissingCase{{"ZEP.QX3"}, "Where is file ZEP.QX3?"},
                      MissingCase{{"ZEP.QX4"}, "Where is file ZEP.QX4?"},
                      MissingCase{{"ZEP.QX5"}, "Where is file ZEP.QX5?"},
                      MissingCase{{"ZEP.QX6"}, "Where is file ZEP.QX6?"},
                      // the first missing file in loading order is the one named
                      MissingCase{{"ZEP.QX6", "ZEP.QX2"}, "Where is file ZEP.QX2?"},
                      MissingCase{{"ZEP.QX2", "ZEP.QX1"}, "Where is file ZEP.QX1?"},
                      MissingCase{{"ZEP.QX5", "ZEP.QX4"}, "Where is file ZEP.QX4?"}));

TEST(MissingFile, LogoFramesReadBeforeTheMissingOneStayInVideoMemory) {
    TempDir dir;
    testing_support::write_data_set(dir.path(), coloured_logos());
    std::filesystem::remove(dir / "ZEP.QX4");
    const auto recording = record(dir.path(), 5);
    ASSERT_EQ(recording.outcome.exit_status, 1);
    // The first frame (colour 9: planes 0 and 3) was unpacked at 4000h.
    const auto& adapter = the_demo().machine.adapter;
    EXPECT_EQ(adapter.plane_byte(0, 0x4000), 0xFF);
    EXPECT_EQ(adapter.plane_byte(1, 0x4000), 0x00);
    EXPECT_EQ(adapter.plane_byte(3, 0x5F3F), 0xFF);
    EXPECT_EQ(adapter.plane_byte(0, 0x6000), 0x00);
}

TEST(MissingFile, LowerCaseNamesAreFoundToo) {
    TempDir dir;
    testing_support::write_data_set(dir.path(), coloured_logos());
    std::filesystem::rename(dir / "ZEP.QX1", dir / "zep.qx1");
    std::filesystem::rename(dir / "ZEP.QX5", dir / "Zep.Qx5");
    const auto recording = record(dir.path(), 2);
    EXPECT_FALSE(recording.outcome.demo_ended);
    EXPECT_EQ(recording.frames.size(), 2u);
}

}  // namespace
