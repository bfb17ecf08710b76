// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The front ends' pause and step, as the window, the terminal and the page
// share them: on the presenter's clock, and the calls any clock of the demo
// (the terminal's real one) is given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "present/pause_control.hpp"
#include "present/presenter.hpp"
#include "present/stoppable_clock.hpp"

namespace {

// Arrived: a new frame came to the front end.
enum class Act { Toggle, Step, Going, Arrived };

// Writes down what it is told: P for pause, R for resume. The terminal's
// real clock restarts on each R, so that one too many loses time.
class NotedClock final : public present::StoppableClock {
  public:
    void pause(int64_t) override {
        paused_ = true;
        calls += 'P';
    }
    void resume(int64_t) override {
        paused_ = false;
        calls += 'R';
    }
    bool paused() const override { return paused_; }
    std::string calls;

  private:
    bool paused_ = false;
};

// The frames shown at once as a step's.
int act_on(present::PauseControl& control, Act act, int64_t now) {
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
        case Act::Arrived:
            return control.step_arrived(now) ? 1 : 0;
    }
    return 0;
}

TEST(PauseControl, PauseStepAndGoingWhilePausedLeaveTheClockAsTheFrontEndsShowIt) {
    struct Case {
        std::string name;
        std::vector<Act> acts;
        bool paused;        // the clock stands
        bool stepping;      // a frame is still to be shown before it stands again
        std::string calls;  // what the clock was told
        int at_once = 0;    // frames to be shown at once, whatever the pacing
    };
    const std::vector<Case> cases{
        {"pause", {Act::Toggle}, true, false, "P"},
        {"pause and go on", {Act::Toggle, Act::Toggle}, false, false, "PR"},
        {"a step while running pauses", {Act::Step}, true, false, "P"},
        {"a step while paused lets one frame on", {Act::Toggle, Act::Step}, false, true, "PR"},
        {"and stands again once it is shown",
         {Act::Toggle, Act::Step, Act::Arrived},
         true,
         false,
         "PRP",
         1},
        {"two steps, two frames",
         {Act::Toggle, Act::Step, Act::Arrived, Act::Step, Act::Arrived},
         true,
         false,
         "PRPRP",
         2},
        {"going on from a step", {Act::Toggle, Act::Step, Act::Toggle}, true, false, "PRP"},
        {"going to a position while paused shows its frame",
         {Act::Toggle, Act::Going},
         false,
         true,
         "PR"},
        {"and stands again once it is shown",
         {Act::Toggle, Act::Going, Act::Arrived},
         true,
         false,
         "PRP",
         1},
        {"going to a position while running changes nothing", {Act::Going}, false, false, ""},
        {"frames while running are no step's", {Act::Arrived, Act::Arrived}, false, false, ""},
        {"the frame after a step's is none",
         {Act::Toggle, Act::Step, Act::Arrived, Act::Arrived},
         true,
         false,
         "PRP",
         1},
        {"nor is a frame after going on from a step",
         {Act::Toggle, Act::Step, Act::Toggle, Act::Arrived},
         true,
         false,
         "PRP"},
        {"going on while a step's frame is on its way",
         {Act::Toggle, Act::Step, Act::Going},
         false,
         true,
         "PR"},
    };
    for (const Case& c : cases) {
        present::Presenter presenter(present::PresenterOptions{present::PacingMode::Vsync, 0});
        present::PauseControl on_presenter(presenter);
        NotedClock noted;
        present::PauseControl on_noted(noted);
        int64_t now = 1'000'000;
        int at_once = 0;
        int noted_at_once = 0;
        for (const Act act : c.acts) {
            now += 1'000'000;
            at_once += act_on(on_presenter, act, now);
            noted_at_once += act_on(on_noted, act, now);
        }
        EXPECT_EQ(presenter.paused(), c.paused) << c.name;
        EXPECT_EQ(on_presenter.stepping(), c.stepping) << c.name;
        EXPECT_EQ(on_presenter.standing(), c.paused || c.stepping) << c.name;
        EXPECT_EQ(noted.paused(), c.paused) << c.name;
        EXPECT_EQ(on_noted.stepping(), c.stepping) << c.name;
        EXPECT_EQ(noted.calls, c.calls) << c.name;
        EXPECT_EQ(at_once, c.at_once) << c.name;
        EXPECT_EQ(noted_at_once, c.at_once) << c.name;
    }
}

}  // namespace
