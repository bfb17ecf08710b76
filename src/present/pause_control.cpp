// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
#include "present/pause_control.hpp"

namespace present {

void PauseControl::toggle_pause(int64_t now_ns) {
    stepping_ = false;
    if (presenter_.paused()) {
        presenter_.resume(now_ns);
    } else {
        presenter_.pause(now_ns);
    }
}

void PauseControl::step(int64_t now_ns) {
    if (!presenter_.paused()) {
        presenter_.pause(now_ns);
        return;
    }
    presenter_.resume(now_ns);
    stepping_ = true;
}

void PauseControl::before_going(int64_t now_ns) {
    if (!presenter_.paused()) return;
    presenter_.resume(now_ns);
    stepping_ = true;
}

void PauseControl::step_shown(int64_t now_ns) {
    stepping_ = false;
    presenter_.pause(now_ns);
}

}  // namespace present
