// Running the demo for people to watch: on the machine's real clock, in a
// window or in the terminal.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "pc/monitor.hpp"

namespace host {

struct RealTimeRun {
    std::filesystem::path data_dir = ".";
    std::optional<std::vector<uint8_t>> text;  // NUL-terminated, last byte before the NUL z
};

// Runs the demo from its start on the real clock, shown by `host`. Returns
// the demo's exit status, 0 when the host ended the run (window closed).
int run_real_time(pc::Monitor& host, const RealTimeRun& run);

enum class FrontEnd { Automatic, Window, Terminal };

struct PlayOptions {
    FrontEnd front_end = FrontEnd::Automatic;
    RealTimeRun run;
    bool fullscreen = false;
    int scale = 0;  // window size factor; 0: to suit the screen
    bool keep_aspect = true;
};

// Shows the demo: in a window when a display is available, otherwise in the
// terminal when standard output is one (Automatic), or where asked. Returns
// the exit status; throws host::CommandFailure when there is nowhere to show
// it. A run ended by SIGINT, SIGTERM or SIGHUP in the terminal ends the
// process by that signal, once the terminal has been given back.
int play_demo(const PlayOptions& options);

}  // namespace host
