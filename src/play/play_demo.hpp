// Showing the demo to a person on the machine's real clock: in a window when
// a display is available, otherwise in the terminal when standard output is
// one, or where asked.
#pragma once

#include "present/pacing_mode.hpp"
#include "run/session.hpp"

namespace play {

enum class FrontEnd { Automatic, Window, Terminal };

struct PlayOptions {
    FrontEnd front_end = FrontEnd::Automatic;
    run::RunSetup run;
    bool fullscreen = false;
    // The window's first size in pixels; 0 by 0: to suit the screen.
    int window_width = 0;
    int window_height = 0;
    bool keep_aspect = true;
    // What each refresh of the window's display shows.
    present::PacingMode pacing = present::DEFAULT_PACING_MODE;
    // Print the pacing figures when the window closes.
    bool stats = false;
};

// Returns the demo's exit status (0 when the window was closed). Throws
// files::Failure when there is nowhere to show it or the front end fails. A
// run ended by SIGINT, SIGTERM or SIGHUP in the terminal ends the process by
// that signal, once the terminal has been given back.
int play_demo(const PlayOptions& options);

}  // namespace play
