// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The one way to run the demo: make a fresh demo (its machine at power-on,
// data directory, scroll text, clock), attach what shows it, run the demo's
// own entry routine, and leave it without a monitor however the run ended.
// Used by the headless recorder, the window, the terminal and the web page
// alike; each run has its own demo, so runs may go on side by side.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "pc/monitor.hpp"
#include "pc/timing.hpp"

namespace demo {
class Demo;
}  // namespace demo
namespace pc {
class Machine;
}  // namespace pc

namespace run {

struct RunSetup {
    std::filesystem::path data_dir = ".";
    std::optional<std::vector<uint8_t>> text;  // NUL-terminated, last byte before the NUL z
    pc::ClockKind clock = pc::ClockKind::Virtual;
};

struct RunOutcome {
    int exit_status = 0;      // the demo's own: 0 normally, 1 after a missing file
    bool demo_ended = false;  // the demo ended by itself (Esc, missing file), not its monitor
};

// Runs the demo from its start until it ends or `monitor` ends the run by
// throwing pc::RunEnded. Other exceptions pass through, after the tear-down.
RunOutcome run_demo(const RunSetup& setup, pc::Monitor& monitor);

// The same, with `before_start(demo)` run once the demo is made (e.g. to put
// keys into the buffer that the first key check finds).
template <typename BeforeStart>
RunOutcome run_demo(const RunSetup& setup, pc::Monitor& monitor, BeforeStart before_start);

// A fresh demo for `setup` (its text is setup's, which must outlive it), with
// no monitor.
std::unique_ptr<demo::Demo> make_demo(const RunSetup& setup);

// Runs `demo` (fresh, or a copy taken between two passes: see
// run/demo_timeline.hpp) with `monitor` attached, from its start, until it
// ends or the monitor ends the run; the monitor is detached however it ends.
RunOutcome run_attached(demo::Demo& demo, pc::Monitor& monitor);

// Holds one run's demo, made for `setup` with `monitor` attached; the
// destructor detaches the monitor. `setup` must outlive the session.
class Session {
  public:
    Session(const RunSetup& setup, pc::Monitor& monitor);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    RunOutcome run();
    demo::Demo& demo() { return *demo_; }
    pc::Machine& machine();

  private:
    std::unique_ptr<demo::Demo> demo_;
};

template <typename BeforeStart>
RunOutcome run_demo(const RunSetup& setup, pc::Monitor& monitor, BeforeStart before_start) {
    Session session(setup, monitor);
    before_start(session.demo());
    return session.run();
}

}  // namespace run
