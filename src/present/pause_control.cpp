// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
#include "present/pause_control.hpp"

namespace present {

void PauseControl::toggle_pause(int64_t now_ns) {
    // Drops a step under way: its clock is running, so the toggle pauses it and step_arrived no
    // longer claims the next frame.
    stepping_ = false;
    if (clock_.paused()) {
        clock_.resume(now_ns);
    } else {
        clock_.pause(now_ns);
    }
}

void PauseControl::step(int64_t now_ns) {
    if (!clock_.paused()) {
        clock_.pause(now_ns);
        return;
    }
    clock_.resume(now_ns);
    stepping_ = true;
}

void PauseControl::before_going(int64_t now_ns) {
    // Unlike step, leaves a running clock alone.
    if (!clock_.paused()) return;
    clock_.resume(now_ns);
    stepping_ = true;
}

bool PauseControl::step_arrived(int64_t now_ns) {
    if (!stepping_) return false;
    // Cleared so that one step lets through one frame only.
    stepping_ = false;
    clock_.pause(now_ns);
    return true;
}

}  // namespace present
