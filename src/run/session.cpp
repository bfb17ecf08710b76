// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "run/session.hpp"

#include "demo/driver/demo.hpp"
#include "pc/machine.hpp"

namespace run {

namespace {

// Runs the demo's entry routine; the monitor's RunEnded is an end like the
// demo's own.
RunOutcome run_to_end(demo::Demo& demo) {
    // A RunEnded leaves exit_status at 0, because the assignment never completes; any other
    // exception passes through to the caller.
    RunOutcome outcome;
    try {
        outcome.exit_status = demo.run_demo();
        outcome.demo_ended = true;
    } catch (const pc::RunEnded&) {
        outcome.demo_ended = false;
    }
    return outcome;
}

}  // namespace

std::unique_ptr<demo::Demo> make_demo(const RunSetup& setup) {
    auto made = std::make_unique<demo::Demo>();
    // Only a pointer into setup's text is handed over; without a text the demo keeps its own.
    if (setup.text) made->set_scroll_text(setup.text->data());
    made->machine.set_directory(setup.data_dir);
    made->machine.set_clock(setup.clock);
    return made;
}

RunOutcome run_attached(demo::Demo& demo, pc::Monitor& monitor) {
    // Lives until run_to_end has returned or thrown, so its destructor detaches the monitor on
    // both ways out.
    const pc::AttachedMonitor attached(demo.machine, monitor);
    return run_to_end(demo);
}

Session::Session(const RunSetup& setup, pc::Monitor& monitor) : demo_(make_demo(setup)) {
    demo_->machine.attach_monitor(&monitor);
}

Session::~Session() {
    // The demo still exists here: members are destroyed after this body has run.
    demo_->machine.attach_monitor(nullptr);
}

pc::Machine& Session::machine() {
    return demo_->machine;
}

RunOutcome Session::run() {
    return run_to_end(*demo_);
}

RunOutcome run_demo(const RunSetup& setup, pc::Monitor& monitor) {
    Session session(setup, monitor);
    return session.run();
}

}  // namespace run
