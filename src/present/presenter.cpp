// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The presenter's steps, mode by mode.
#include "present/presenter.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "present/frame_clock.hpp"

namespace present {

namespace {

// "runs at 59.94 Hz, 14 % slower than its own 70.09 Hz"
std::string speed_note(double hz) {
    const double demo_hz = DEMO_CLOCK.hz();
    const long percent = std::lround(std::abs(hz / demo_hz - 1) * 100);
    const char* relation = hz < demo_hz ? "slower than" : "faster than";
    std::array<char, 96> text{};
    if (percent == 0) {
        std::snprintf(text.data(), text.size(), "runs at %.2f Hz, within 1 %% of its own %.2f Hz",
                      hz, demo_hz);
    } else {
        std::snprintf(text.data(), text.size(), "runs at %.2f Hz, %ld %% %s its own %.2f Hz", hz,
                      percent, relation, demo_hz);
    }
    return text.data();
}

}  // namespace

Presenter::Presenter(PresenterOptions options)
    : mode_(options.mode),
      nominal_hz_(options.nominal_hz > 0 ? options.nominal_hz : 0),
      estimator_(nominal_hz_),
      calibrating_(uses_vsync(options.mode)) {}

void Presenter::frame_arrived() {
    ++frames_;
    current_presented_ = false;
}

Step Presenter::wait(int64_t until_ns) const {
    Step step;
    step.action = Step::Action::Wait;
    step.until_ns = until_ns;
    return step;
}

Step Presenter::present(const Shown& shown) {
    Step step;
    step.action = Step::Action::Present;
    step.weight = shown.weight;
    step.unchanged = current_presented_ && last_presented_ == shown;
    pending_ = shown;
    return step;
}

Step Presenter::next(int64_t now_ns) {
    if (frames_ == 0) return next_frame();
    if (paused_) return wait(now_ns + PAUSED_WAIT_NS);
    if (calibrating_) return present({current(), FULL_WEIGHT});
    if (mode_ == PacingMode::Free) return free_step(now_ns);
    if (timed_) return timer_step(now_ns);
    if (mode_ == PacingMode::Retime) {
        // Each present waits for its refresh: one frame per refresh.
        return current_presented_ ? next_frame() : present({current(), FULL_WEIGHT});
    }
    return refresh_step(now_ns);
}

void Presenter::slip_if_stalled(int64_t at_ns) {
    const uint64_t next_new = current_presented_ ? current() + 1 : current();
    const int64_t lag = at_ns - *origin_ - DEMO_CLOCK.due_ns(next_new);
    if (lag > MAX_CATCH_UP_NS) *origin_ = at_ns - DEMO_CLOCK.due_ns(next_new);
}

// Vsync and blend: the picture for the refresh the present will land on.
Step Presenter::refresh_step(int64_t now_ns) {
    const int64_t lead =
        std::min<int64_t>(std::llround(estimator_.period_ns() / 4), MAX_PRESENT_LEAD_NS);
    const int64_t refresh = estimator_.next_refresh_after(now_ns + lead);
    const int64_t following = estimator_.next_refresh_after(refresh);
    slip_if_stalled(refresh);
    const RefreshSlot slot{0, refresh - *origin_, following - *origin_};
    Shown wanted = shown_at(mode_, DEMO_CLOCK, slot);
    if (current() < wanted.frame) return next_frame();
    // Only if the fitted line moved back a little: show the newest as it is.
    if (current() > wanted.frame) wanted = {current(), FULL_WEIGHT};
    return present(wanted);
}

// Free: each frame at its due time; one whose successor is due already is dropped.
Step Presenter::free_step(int64_t now_ns) {
    if (!origin_) origin_ = now_ns - DEMO_CLOCK.due_ns(current());
    if (current_presented_) return next_frame();
    int64_t due = *origin_ + DEMO_CLOCK.due_ns(current());
    if (now_ns - due > MAX_CATCH_UP_NS) {
        *origin_ = now_ns - DEMO_CLOCK.due_ns(current());
        due = now_ns;
    } else if (now_ns >= *origin_ + DEMO_CLOCK.due_ns(current() + 1)) {
        return next_frame();
    }
    if (now_ns < due) return wait(due);
    return present({current(), FULL_WEIGHT});
}

// Retime where presents do not wait: every frame once, on a timer at the nominal rate.
Step Presenter::timer_step(int64_t now_ns) {
    if (current_presented_) return next_frame();
    int64_t slot =
        timer_origin_ns_ + std::llround(static_cast<double>(timer_count_) * timer_period_ns_);
    if (now_ns - slot > MAX_CATCH_UP_NS) {
        timer_origin_ns_ = now_ns;
        timer_count_ = 0;
        slot = now_ns;
    }
    if (now_ns < slot) return wait(slot);
    return present({current(), FULL_WEIGHT});
}

void Presenter::fall_back(int64_t at_ns) {
    const std::string mode_name(pacing_mode_name(mode_));
    const std::string reason = mode_name + ": presents do not wait for the display's refresh";
    if (mode_ == PacingMode::Retime && nominal_hz_ > 0) {
        timed_ = true;
        timer_period_ns_ = static_cast<double>(NS_PER_SECOND) / nominal_hz_;
        timer_origin_ns_ = at_ns;
        timer_count_ = 1;  // the present that just completed was the timer's first
        messages_.push_back(reason +
                            "; the demo follows a timer at the display's nominal rate and " +
                            speed_note(nominal_hz_));
        return;
    }
    // The frame on display now keeps its place on the demo's own clock.
    if (mode_ == PacingMode::Retime) origin_ = at_ns - DEMO_CLOCK.due_ns(current());
    mode_ = PacingMode::Free;
    messages_.push_back(reason + "; frames go out on the demo's own clock (free)");
}

void Presenter::refreshed(int64_t time_ns) {
    if (!pending_) {
        // A refresh without a present of ours (a browser's animation frame).
        if (wants_vsync()) estimator_.add(time_ns);
        return;
    }
    const Shown shown = *pending_;
    pending_.reset();
    current_presented_ = true;
    last_presented_ = shown;
    if (calibrating_) {
        estimator_.add(time_ns);
        if (estimator_.intervals() < CALIBRATION_INTERVALS) return;
        // Frame 0 is on display from this refresh: the demo's clock starts.
        calibrating_ = false;
        origin_ = time_ns;
        if (!estimator_.waits_for_refresh()) {
            fall_back(time_ns);
        } else if (mode_ == PacingMode::Retime) {
            messages_.push_back("retime: one frame per refresh of the display; the demo " +
                                speed_note(estimator_.hz()));
        }
        stats_.add(time_ns, shown);
        return;
    }
    if (timed_) {
        ++timer_count_;
    } else if (uses_vsync(mode_)) {
        estimator_.add(time_ns);
        if (!estimator_.waits_for_refresh()) fall_back(time_ns);
    }
    stats_.add(time_ns, shown);
}

void Presenter::pause(int64_t now_ns) {
    if (paused_) return;
    paused_ = true;
    paused_at_ns_ = now_ns;
}

void Presenter::resume(int64_t now_ns) {
    if (!paused_) return;
    paused_ = false;
    const int64_t paused_for = now_ns - paused_at_ns_;
    if (origin_) *origin_ += paused_for;
    timer_origin_ns_ += paused_for;
    estimator_.restart();
}

void Presenter::display_changed(double nominal_hz) {
    if (nominal_hz > 0) nominal_hz_ = nominal_hz;
    if (timed_) {
        // The new period from the timer's next slot on.
        timer_origin_ns_ += std::llround(static_cast<double>(timer_count_) * timer_period_ns_);
        timer_count_ = 0;
        timer_period_ns_ = static_cast<double>(NS_PER_SECOND) / nominal_hz_;
        return;
    }
    estimator_ = RefreshEstimator(nominal_hz_);
}

std::optional<std::string> Presenter::take_message() {
    if (messages_.empty()) return std::nullopt;
    std::string message = std::move(messages_.front());
    messages_.pop_front();
    return message;
}

PacingSummary Presenter::summary() const {
    double ideal = DEMO_CLOCK.period_ns();
    if (mode_ == PacingMode::Retime) ideal = timed_ ? timer_period_ns_ : estimator_.period_ns();
    return stats_.summary(frames_, ideal);
}

}  // namespace present
