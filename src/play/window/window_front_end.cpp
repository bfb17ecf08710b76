// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "play/window_front_end.hpp"

#include <cstdio>
#include <stdexcept>

#include "demo/driver/demo.hpp"
#include "errors/errors.hpp"
#include "run/demo_timeline.hpp"
#include "run/scripted_keys_monitor.hpp"
#include "window/window_monitor.hpp"

namespace play {

bool window_possible() {
    return window::display_available();
}

std::optional<int> play_in_window(const PlayOptions& options, std::string& why_not) {
    std::optional<window::WindowMonitor> monitor;
    try {
        window::WindowOptions window_options;
        window_options.fullscreen = options.fullscreen;
        if (options.window_width > 0 && options.window_height > 0) {
            window_options.size = window::WindowSize{options.window_width, options.window_height};
        }
        window_options.keep_aspect = options.keep_aspect;
        window_options.screenshot_dir = options.run.data_dir;
        window_options.pacing = options.pacing;
        monitor.emplace(window_options);
    } catch (const std::runtime_error& error) {
        why_not = error.what();
        return std::nullopt;
    }
    // The window's presenter keeps the demo on its own clock; the machine
    // makes each frame the moment it is asked for.
    run::RunSetup setup = options.run;
    setup.clock = pc::ClockKind::Virtual;
    try {
        // A timeline, so that the window's keys can go back and on; the
        // scripted keys (a share link's speed) enter as a recording's do.
        run::DemoTimeline timeline(setup);
        run::ScriptedKeysMonitor scripted(*monitor, options.keys);
        scripted.deliver_first_keys(timeline.unstarted().machine.keyboard);
        const int status = timeline.run(scripted).exit_status;
        if (options.stats) {
            const present::Presenter& presenter = monitor->presenter();
            std::fprintf(stderr, "zep: %s\n",
                         present::format_stats_line(presenter.mode(), presenter.summary()).c_str());
        }
        return status;
    } catch (const std::runtime_error& error) {
        throw errors::Failure(errors::STATUS_FAILED, error.what());
    }
}

}  // namespace play
