#include "play/play_demo.hpp"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "errors/errors.hpp"
#include "play/window_front_end.hpp"
#include "terminal/terminal_monitor.hpp"

namespace play {

namespace {

int play_in_terminal(const PlayOptions& options) {
    terminal::TerminalMonitor monitor;
    const int status = run::run_demo(options.run, monitor).exit_status;
    monitor.restore();
    if (options.stats) {
        std::fprintf(
            stderr, "zep: terminal %s\n",
            present::format_stats_line(present::PacingMode::Free, monitor.summary()).c_str());
    }
    if (const int signal = monitor.ending_signal(); signal != 0) {
        // End as the signal asked, now that the terminal is back as it was.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    return status;
}

}  // namespace

int play_demo(const PlayOptions& options) {
    const bool try_window = options.front_end == FrontEnd::Window ||
                            (options.front_end == FrontEnd::Automatic && window_possible());
    if (try_window) {
        std::string why_not;
        if (const auto status = play_in_window(options, why_not)) return *status;
        if (options.front_end == FrontEnd::Window) {
            throw errors::Failure(errors::STATUS_BAD_INPUT, why_not);
        }
    }
    if (::isatty(STDOUT_FILENO) == 1) {
        try {
            return play_in_terminal(options);
        } catch (const std::runtime_error& error) {
            throw errors::Failure(errors::STATUS_FAILED, error.what());
        }
    }
    if (options.front_end == FrontEnd::Terminal) {
        throw errors::Failure(
            errors::STATUS_BAD_INPUT,
            "cannot show the demo in the terminal: standard output is not a terminal");
    }
    throw errors::Failure(errors::STATUS_BAD_INPUT,
                          "nowhere to show the demo: there is no display for a window and standard "
                          "output is not a terminal (zeptool record writes the demo to a file)");
}

}  // namespace play
