/*
 * Plays the demo in real time in a window or in the terminal. play_demo() chooses the front end
 * and turns failures into CommandFailure: 2 when there is nowhere to show the demo, 1 when a run
 * breaks down. Both front ends go through run_real_time(), which resets the shared machine and
 * demo state, sets text, directory and clock, and attaches the host before starting the demo.
 * Since that state is shared, runs must not overlap.
 */
#include "host/runner.hpp"

#include <unistd.h>

#include <csignal>
#include <optional>
#include <stdexcept>

#include "driver/driver.hpp"
#include "host/cli.hpp"
#include "host/terminal_host.hpp"
#include "host/window_host.hpp"
#include "pc/machine.hpp"
#include "scroller/scroll_text.hpp"

namespace host {

namespace {

// Leaves the machine without a host and the demo on its built-in text,
// however the run ended.
class RunScope {
  public:
    RunScope() = default;
    ~RunScope() {
        pc::machine().attach_monitor(nullptr);
        zep::set_scroll_text(nullptr);
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;
};

int play_in_terminal(const PlayOptions& options) {
    TerminalHost terminal;
    const int status = run_real_time(terminal, options.run);
    // Called by hand because raise() may end the process before the destructor of `terminal` gets
    // to run.
    terminal.restore();
    if (const int signal = terminal.ending_signal(); signal != 0) {
        // End as the signal asked, now that the terminal is back as it was.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    return status;
}

}  // namespace

int run_real_time(pc::Monitor& host, const RealTimeRun& run) {
    pc::Machine& machine = pc::machine();
    machine.reset();
    zep::reset_demo_state();
    // Created before the text and the host are set, so both are taken back even when run_demo()
    // throws.
    RunScope scope;
    if (run.text) zep::set_scroll_text(run.text->data());
    machine.set_directory(run.data_dir);
    machine.set_clock(pc::ClockKind::Real);
    machine.attach_monitor(&host);
    try {
        return zep::run_demo();
    } catch (const pc::RunEnded&) {
        // A run ended through this exception counts as a success.
        return 0;
    }
}

int play_demo(const PlayOptions& options) {
    const bool try_window = options.front_end == FrontEnd::Window ||
                            (options.front_end == FrontEnd::Automatic && display_available());
    if (try_window) {
        std::optional<WindowHost> window;
        try {
            window.emplace(WindowOptions{options.fullscreen, options.scale, options.keep_aspect,
                                         options.run.data_dir});
        } catch (const std::runtime_error& error) {
            // In automatic mode a window that fails to open is no error: `window` stays empty and
            // the terminal is tried next. Once a window is open there is no such fallback, and a
            // failure ends with status 1.
            if (options.front_end == FrontEnd::Window) throw CommandFailure(2, error.what());
        }
        if (window) {
            try {
                return run_real_time(*window, options.run);
            } catch (const std::runtime_error& error) {
                throw CommandFailure(1, error.what());
            }
        }
    }
    if (::isatty(STDOUT_FILENO) == 1) {
        try {
            return play_in_terminal(options);
        } catch (const std::runtime_error& error) {
            throw CommandFailure(1, error.what());
        }
    }
    if (options.front_end == FrontEnd::Terminal) {
        throw CommandFailure(
            2, "cannot show the demo in the terminal: standard output is not a terminal");
    }
    throw CommandFailure(2,
                         "nowhere to show the demo: there is no display for a window and standard "
                         "output is not a terminal (zeptool record writes the demo to a file)");
}

}  // namespace host
