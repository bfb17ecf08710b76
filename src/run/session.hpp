// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The one way to run the demo: set the machine up (power-on state, data
// directory, scroll text, clock), attach what shows it, run the demo's own
// entry routine, and leave the machine without a monitor and the demo on its
// built-in text however the run ended. Used by the headless recorder, the
// window, the terminal and the web page alike.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "pc/monitor.hpp"
#include "pc/timing.hpp"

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

// The same, with `before_start` run once the machine is set up (e.g. to put
// keys into the buffer that the first key check finds).
template <typename BeforeStart>
RunOutcome run_demo(const RunSetup& setup, pc::Monitor& monitor, BeforeStart before_start);

// Holds the machine set up for one run; the destructor tears it down.
class Session {
  public:
    Session(const RunSetup& setup, pc::Monitor& monitor);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    RunOutcome run();
};

template <typename BeforeStart>
RunOutcome run_demo(const RunSetup& setup, pc::Monitor& monitor, BeforeStart before_start) {
    Session session(setup, monitor);
    before_start();
    return session.run();
}

}  // namespace run
