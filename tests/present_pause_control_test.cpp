// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The front ends' pause and step, as the window and the page share them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "present/pause_control.hpp"
#include "present/presenter.hpp"

namespace {

enum class Act { Toggle, Step, Going, Shown };

TEST(PauseControl, PauseStepAndGoingWhilePausedLeaveTheClockAsTheFrontEndsShowIt) {
    struct Case {
        std::string name;
        std::vector<Act> acts;
        bool paused;    // the presenter's clock stands
        bool stepping;  // a frame is still to be shown before it stands again
    };
    const std::vector<Case> cases{
        {"pause", {Act::Toggle}, true, false},
        {"pause and go on", {Act::Toggle, Act::Toggle}, false, false},
        {"a step while running pauses", {Act::Step}, true, false},
        {"a step while paused lets one frame on", {Act::Toggle, Act::Step}, false, true},
        {"and stands again once it is shown", {Act::Toggle, Act::Step, Act::Shown}, true, false},
        {"going on from a step", {Act::Toggle, Act::Step, Act::Toggle}, true, false},
        {"going to a position while paused shows its frame",
         {Act::Toggle, Act::Going},
         false,
         true},
        {"going to a position while running changes nothing", {Act::Going}, false, false},
    };
    for (const Case& c : cases) {
        present::Presenter presenter(present::PresenterOptions{present::PacingMode::Vsync, 0});
        present::PauseControl control(presenter);
        int64_t now = 1'000'000;
        for (const Act act : c.acts) {
            now += 1'000'000;
            switch (act) {
                case Act::Toggle:
                    control.toggle_pause(now);
                    break;
                case Act::Step:
                    control.step(now);
                    break;
                case Act::Going:
                    control.before_going(now);
                    break;
                case Act::Shown:
                    control.step_shown(now);
                    break;
            }
        }
        EXPECT_EQ(presenter.paused(), c.paused) << c.name;
        EXPECT_EQ(control.stepping(), c.stepping) << c.name;
        EXPECT_EQ(control.standing(), c.paused || c.stepping) << c.name;
    }
}

}  // namespace
