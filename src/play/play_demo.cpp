// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "play/play_demo.hpp"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "demo/driver/demo.hpp"
#include "errors/errors.hpp"
#include "play/window_front_end.hpp"
#include "run/demo_timeline.hpp"
#include "run/scripted_keys_monitor.hpp"
#include "terminal/terminal_monitor.hpp"

namespace play {

namespace {

// The terminal's output: as asked, else as ZEP_GRAPHICS says, else the
// best the terminal has.
terminal::Graphics terminal_graphics(const PlayOptions& options) {
    if (options.graphics) return *options.graphics;
    const char* name = std::getenv(terminal::GRAPHICS_ENVIRONMENT.data());
    // A variable set to nothing counts as unset. A name that parse_graphics does not know is an
    // error below, not a silent Auto.
    if (name == nullptr || *name == '\0') return terminal::Graphics::Auto;
    if (const auto graphics = terminal::parse_graphics(name)) return *graphics;
    throw errors::Failure(errors::STATUS_BAD_INPUT,
                          std::string(terminal::GRAPHICS_ENVIRONMENT) + "=" + name +
                              " is none of auto, kitty, sixel, iterm, blocks, sextants");
}

// Plays the demo to its end and only then writes to stderr: the pacing notice, the monitor's note
// and the figures all wait until monitor.finish() has run.
int play_in_terminal(const PlayOptions& options, terminal::Graphics graphics) {
    terminal::TerminalMonitor monitor(graphics);
    // A timeline, so that the terminal's keys can go back and on; the
    // scripted keys (a share link's speed) enter as a recording's do.
    run::DemoTimeline timeline(options.run);
    run::ScriptedKeysMonitor scripted(monitor, options.keys);
    // Must come before timeline.run: the first scripted keys go straight into the keyboard of the
    // machine that has not started yet.
    scripted.deliver_first_keys(timeline.unstarted().machine.keyboard);
    const int status = timeline.run(scripted).exit_status;
    monitor.finish();
    // The default pacing passes without a word, since the viewer did not choose it; Free passes
    // too, being the mode the terminal's figures are printed under.
    if (options.pacing_chosen && options.pacing != present::PacingMode::Free) {
        std::fprintf(stderr,
                     "zep: --pacing %s is for the window; the terminal shows each frame as it "
                     "falls due\n",
                     std::string(present::pacing_mode_name(options.pacing)).c_str());
    }
    if (!monitor.choice().note.empty()) {
        std::fprintf(stderr, "zep: %s\n", monitor.choice().note.c_str());
    }
    if (options.stats) {
        const double seconds = monitor.seconds_shown();
        const present::PacingSummary summary = monitor.summary();
        // Shown time turned into a factor for the three rates below; 0 when nothing was timed, so
        // that they print as 0 instead of dividing by zero. 50 frames shown in 2 seconds give 50 *
        // 0.5 = 25.0.
        const double per_second = seconds > 0 ? 1 / seconds : 0;
        std::fprintf(stderr,
                     "zep: terminal %s graphics=%s bytes=%llu bytes_per_s=%.0f shown_per_s=%.1f "
                     "dropped_per_s=%.1f%s%s\n",
                     present::format_stats_line(present::PacingMode::Free, summary).c_str(),
                     std::string(terminal::graphics_name(monitor.choice().graphics)).c_str(),
                     static_cast<unsigned long long>(monitor.bytes_sent()),
                     static_cast<double>(monitor.bytes_sent()) * per_second,
                     static_cast<double>(summary.shown) * per_second,
                     static_cast<double>(summary.dropped) * per_second,
                     monitor.output_stats().empty() ? "" : " ", monitor.output_stats().c_str());
        if (!monitor.ignored_answers().empty()) {
            std::string words;
            for (const std::string& what : monitor.ignored_answers()) {
                // The first item goes in bare and later ones bring their comma, so two items read
                // "a, b".
                words += words.empty() ? what : ", " + what;
            }
            std::fprintf(stderr, "zep: terminal answers ignored: %s\n", words.c_str());
        }
    }
    if (const int signal = monitor.ending_signal(); signal != 0) {
        // End as the signal asked, now that the terminal is back as it was.
        std::signal(signal, SIG_DFL);
        // The default action of SIGINT, SIGTERM and SIGHUP ends the process here, so the parent
        // sees a death by signal instead of an exit status. No destructor runs after that, which
        // is why finish() has to come earlier.
        std::raise(signal);
    }
    return status;
}

}  // namespace

// Tries the window first, then the terminal, and throws when neither can be used. An Automatic run
// whose window fails while output goes to a pipe ends at the last throw.
int play_demo(const PlayOptions& options) {
    // A window asked for by name is tried even where window_possible() says no, so that the viewer
    // gets the reason from play_in_window.
    const bool try_window = options.front_end == FrontEnd::Window ||
                            (options.front_end == FrontEnd::Automatic && window_possible());
    if (try_window) {
        std::string why_not;
        // Tests whether there is a status, not its value: 0 is a finished run, and only nullopt
        // lets another front end have its turn.
        if (const auto status = play_in_window(options, why_not)) return *status;
        if (options.front_end == FrontEnd::Window) {
            throw errors::Failure(errors::STATUS_BAD_INPUT, why_not);
        }
    }
    if (::isatty(STDOUT_FILENO) == 1) {
        // Chosen outside the try, so that a bad ZEP_GRAPHICS keeps STATUS_BAD_INPUT and is not
        // reported as STATUS_FAILED.
        const terminal::Graphics graphics = terminal_graphics(options);
        try {
            return play_in_terminal(options, graphics);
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
