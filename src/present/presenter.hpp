// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The presenter: what a front end does with each frame the machine makes.
//
// The front end runs the machine on its virtual clock, so each frame comes
// the moment it is asked for; the presenter keeps the demo on its own clock
// (vsync, blend, free) or on the display's (retime) and says, one step at a
// time, whether to take the next frame, to present now, or to wait. It
// knows no clock of its own: the front end passes the time in, in
// nanoseconds of a steady clock, and reports when each present completed.
//
// In show_frame (or wherever the machine hands over a frame):
//     keep the picture the machine handed over before this one, and this one;
//     presenter.frame_arrived();
//     loop: step = presenter.next(now)
//         NextFrame: return, so that the machine makes the next frame
//         Wait:      sleep until step.until_ns (keep handling events)
//         Present:   show this picture, mixed with the one before it when
//                    step.weight < 256 (weight/256 of this one); nothing to
//                    redraw when step.unchanged; present; then
//                    presenter.refreshed(time the present completed)
//
// A browser does the same from each animation frame: refreshed(timestamp)
// first (the last present is on display now), then next(timestamp) until a
// Present, drawn to the canvas; NextFrame runs the machine for one frame.
// It never waits, so it uses free as vsync.
//
// With vsync the presenter asks for a present every refresh, repeating the
// picture where no new frame is due, so that the presents measure the
// display. It first holds the first picture for a few refreshes to measure
// the display's rate and whether presents wait for it at all (the clock
// starts at the last of them, which shows frame 0 alone); where they do
// not (a virtual X server, a remote display), vsync and blend go over to
// free, and retime to a timer at the display's nominal rate (free if there
// is none). The mode that applies and a message to print come out of it.
//
// A pause stops the demo's clock; a stall (a present that hung, a machine
// that was asleep) of more than a quarter of a second lets the clock slip
// instead of racing through the frames it missed. A display too slow for the
// frames gets fewer of them: pictures are dropped, never time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "present/pacing_mode.hpp"
#include "present/pacing_stats.hpp"
#include "present/refresh_estimator.hpp"
#include "present/schedule.hpp"
#include "present/stoppable_clock.hpp"

namespace present {

// The longest the demo's clock may run ahead of its frames before it slips.
inline constexpr int64_t MAX_CATCH_UP_NS = 250'000'000;
// Refresh intervals measured, holding the first picture, before the clock starts.
inline constexpr size_t CALIBRATION_INTERVALS = 8;
// How long a paused presenter has the front end wait before asking again.
inline constexpr int64_t PAUSED_WAIT_NS = 10'000'000;
// The most time allowed for drawing before the refresh a present aims at.
inline constexpr int64_t MAX_PRESENT_LEAD_NS = 2'000'000;

struct PresenterOptions {
    PacingMode mode = DEFAULT_PACING_MODE;
    // The display's rate as the platform reports it (SDL's whole number), 0
    // if unknown: used only until it is measured, and for retime's timer
    // where presents do not wait for the refresh.
    double nominal_hz = 0;
};

struct Step {
    enum class Action { NextFrame, Present, Wait };
    Action action = Action::NextFrame;
    // Present: the newest picture's share in 256ths; the one before has the rest.
    uint16_t weight = FULL_WEIGHT;
    // Present: the same picture and mix as the last present.
    bool unchanged = false;
    // Wait: when to ask again.
    int64_t until_ns = 0;
};

class Presenter final : public StoppableClock {
  public:
    explicit Presenter(PresenterOptions options = {});

    // The machine handed over its next frame (frame 0 first).
    void frame_arrived();
    // What to do now.
    Step next(int64_t now_ns);
    // The last present completed (with vsync: its refresh began) at `time_ns`.
    // A browser calls this at the start of each animation frame.
    void refreshed(int64_t time_ns);
    // The demo's clock stops (window hidden, pause key) and goes on again
    // where it stopped.
    void pause(int64_t now_ns) override;
    void resume(int64_t now_ns) override;
    bool paused() const override { return paused_; }
    // The display changed its mode (fullscreen in another refresh rate, or
    // back): its rate is measured again, from `nominal_hz` (0 if unknown).
    void display_changed(double nominal_hz);

    // The mode that applies, after any fall-back.
    PacingMode mode() const { return mode_; }
    // Retime on the front end's timer, because presents do not wait.
    bool on_timer() const { return timed_; }
    // Whether the front end should ask for vsync now.
    bool wants_vsync() const { return uses_vsync(mode_) && !timed_; }
    // When frame 0 fell due on the front end's clock, once the clock started.
    std::optional<int64_t> clock_start_ns() const { return origin_; }

    // A line for the user, once per event (retime's rate, a fall-back).
    std::optional<std::string> take_message();

    // The figures for `--stats`, from the start of the demo's clock.
    PacingSummary summary() const;
    const PacingStats& stats() const { return stats_; }

  private:
    uint64_t current() const { return frames_ - 1; }
    Step next_frame() const { return {}; }
    Step wait(int64_t until_ns) const;
    Step present(const Shown& shown);
    Step refresh_step(int64_t now_ns);
    Step free_step(int64_t now_ns);
    Step timer_step(int64_t now_ns);
    void slip_if_stalled(int64_t at_ns);
    void fall_back(int64_t at_ns);

    PacingMode mode_;
    double nominal_hz_;
    RefreshEstimator estimator_;
    bool calibrating_;
    bool timed_ = false;
    double timer_period_ns_ = 0;
    int64_t timer_origin_ns_ = 0;
    uint64_t timer_count_ = 0;  // presents on the timer since its origin
    uint64_t frames_ = 0;       // frames arrived
    bool current_presented_ = false;
    std::optional<Shown> pending_;  // asked for, not yet reported presented
    std::optional<Shown> last_presented_;
    std::optional<int64_t> origin_;  // frame 0's due time on the front end's clock
    bool paused_ = false;
    int64_t paused_at_ns_ = 0;
    std::deque<std::string> messages_;
    PacingStats stats_;
};

}  // namespace present
