// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "run/session.hpp"

#include "driver/driver.hpp"
#include "pc/machine.hpp"
#include "scroller/scroll_text.hpp"

namespace run {

Session::Session(const RunSetup& setup, pc::Monitor& monitor) {
    pc::Machine& machine = pc::machine();
    machine.reset();
    demo::reset_demo_state();
    if (setup.text) demo::set_scroll_text(setup.text->data());
    machine.set_directory(setup.data_dir);
    machine.set_clock(setup.clock);
    machine.attach_monitor(&monitor);
}

Session::~Session() {
    pc::machine().attach_monitor(nullptr);
    demo::set_scroll_text(nullptr);
}

RunOutcome Session::run() {
    RunOutcome outcome;
    try {
        outcome.exit_status = demo::run_demo();
        outcome.demo_ended = true;
    } catch (const pc::RunEnded&) {
        outcome.demo_ended = false;
    }
    return outcome;
}

RunOutcome run_demo(const RunSetup& setup, pc::Monitor& monitor) {
    Session session(setup, monitor);
    return session.run();
}

}  // namespace run
