/*
 * Opens a window, then runs the demo in it. Failing to open gives nullopt, which leaves the caller
 * free to turn to the terminal; failing later throws.
 */
#include "play/window_front_end.hpp"

#include <stdexcept>

#include "files/errors.hpp"
#include "window/window_monitor.hpp"

namespace play {

bool window_possible() {
    return window::display_available();
}

std::optional<int> play_in_window(const PlayOptions& options, std::string& why_not) {
    // Optional, so that it can be built inside the first try and still live through the second.
    std::optional<window::WindowMonitor> monitor;
    try {
        monitor.emplace(window::WindowOptions{options.fullscreen, options.scale,
                                              options.keep_aspect, options.run.data_dir});
    } catch (const std::runtime_error& error) {
        why_not = error.what();
        return std::nullopt;
    }
    try {
        return run::run_demo(options.run, *monitor).exit_status;
    } catch (const std::runtime_error& error) {
        throw files::Failure(files::STATUS_FAILED, error.what());
    }
}

}  // namespace play
