// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The display mode fullscreen switches to, chosen from lists of modes as
// displays report them (SDL's whole-number rates).
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "present/display_mode_choice.hpp"

namespace {

using present::DisplayMode;

struct ModeCase {
    const char* name;
    DisplayMode desktop;
    std::vector<DisplayMode> modes;
    std::optional<size_t> chosen;
};
void PrintTo(const ModeCase& c, std::ostream* out) {
    *out << c.name;
}

class DisplayModeChoice : public testing::TestWithParam<ModeCase> {};

TEST_P(DisplayModeChoice, PicksAWholeMultipleOfTheDemosRate) {
    const ModeCase& c = GetParam();
    EXPECT_EQ(present::choose_display_mode(c.modes, c.desktop), c.chosen);
}

const DisplayMode FULL_HD_60{1920, 1080, 60};

INSTANTIATE_TEST_SUITE_P(
    Displays, DisplayModeChoice,
    testing::Values(
        // A 60 Hz laptop panel: nothing to switch to.
        ModeCase{"OnlySixty", FULL_HD_60, {{1920, 1080, 60}, {1280, 720, 60}}, std::nullopt},
        // A monitor that lists 70 Hz at its own size.
        ModeCase{"SeventyAtTheDesktopsSize",
                 FULL_HD_60,
                 {{1920, 1080, 60}, {1920, 1080, 72}, {1920, 1080, 70}, {1280, 1024, 75}},
                 2},
        // 144 Hz monitor listing 140: 140.17 is twice the demo's rate.
        ModeCase{"HundredFortyOnAHundredFortyFour",
                 {2560, 1440, 144},
                 {{2560, 1440, 144}, {2560, 1440, 120}, {2560, 1440, 140}, {2560, 1440, 60}},
                 2},
        // The desktop's size comes before a larger one and before a nearer rate.
        ModeCase{"DesktopSizeFirst",
                 {1280, 1024, 60},
                 {{1600, 1200, 70}, {1280, 1024, 140}, {1280, 1024, 60}},
                 1},
        // Away from the desktop's size: the largest that qualifies.
        ModeCase{"LargestElsewhere",
                 FULL_HD_60,
                 {{1920, 1080, 60}, {1024, 768, 70}, {1280, 1024, 70}, {800, 600, 70}},
                 2},
        // 720x400 at 70 Hz (the text mode many monitors list) is too small.
        ModeCase{"TextModeTooSmall", FULL_HD_60, {{1920, 1080, 60}, {720, 400, 70}}, std::nullopt},
        ModeCase{"BelowThreeTimesThePicture",
                 FULL_HD_60,
                 {{1920, 1080, 60}, {800, 600, 70}, {960, 720, 70}},
                 2},
        // At the same size the rate nearer a whole multiple, then the higher one.
        ModeCase{"NearestMultiple",
                 FULL_HD_60,
                 {{1920, 1080, 70}, {1920, 1080, 210}, {1920, 1080, 140}},
                 1},
        // 0.5 % either side of 70.086 Hz: 69.74 to 70.44; whole Hz 70 only.
        ModeCase{"OutsideTheTolerance",
                 FULL_HD_60,
                 {{1920, 1080, 69}, {1920, 1080, 71}, {1920, 1080, 141}, {1920, 1080, 0}},
                 std::nullopt},
        // A desktop already at a multiple needs no switch.
        ModeCase{"DesktopAlreadyAMultiple",
                 {1920, 1080, 140},
                 {{1920, 1080, 140}, {1920, 1080, 70}},
                 std::nullopt},
        ModeCase{"NoModesListed", FULL_HD_60, {}, std::nullopt}),
    [](const testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST(DemoMultiple, RefreshesPerFrameWithinHalfAPercent) {
    EXPECT_EQ(present::demo_multiple(70.086), 1);
    EXPECT_EQ(present::demo_multiple(70), 1);
    EXPECT_EQ(present::demo_multiple(140.17), 2);
    EXPECT_EQ(present::demo_multiple(210), 3);
    EXPECT_EQ(present::demo_multiple(280.3), 4);
    EXPECT_EQ(present::demo_multiple(69.7), 0);
    EXPECT_EQ(present::demo_multiple(70.45), 0);
    EXPECT_EQ(present::demo_multiple(60), 0);
    EXPECT_EQ(present::demo_multiple(35.043), 0);  // half the rate is no whole multiple
    EXPECT_EQ(present::demo_multiple(0), 0);
}

}  // namespace
