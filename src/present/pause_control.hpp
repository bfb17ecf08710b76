// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The front end's pause, its one-frame step and what going to a position does
// while paused, the same in the window, the terminal and on the page: pausing
// stops the demo's clock (the presenter's, or the terminal's real one); a
// step while paused lets the clock go until the next frame is shown and
// stops it again, and while running pauses; going to a position while paused
// shows the frame there the same way.
#pragma once

#include <cstdint>

#include "present/stoppable_clock.hpp"

namespace present {

class PauseControl {
  public:
    explicit PauseControl(StoppableClock& clock) : clock_(clock) {}

    void toggle_pause(int64_t now_ns);
    void step(int64_t now_ns);
    // About to go to a position: paused, the frame there is to be shown as
    // a step's is.
    void before_going(int64_t now_ns);

    // A step's frame is still to be shown.
    bool stepping() const { return stepping_; }
    // A new frame came: true when it is the one a step (or going to a
    // position while paused) let through. The clock then stands again, and
    // the front end shows the frame at once, even where its pacing would
    // pass it over as late, so that a step shows the very next frame.
    bool step_arrived(int64_t now_ns);
    // Paused, or a step under way.
    bool standing() const { return clock_.paused() || stepping_; }

  private:
    StoppableClock& clock_;
    bool stepping_ = false;
};

}  // namespace present
