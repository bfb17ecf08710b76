// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Showing the demo to a person on the machine's real clock: in a window when
// a display is available, otherwise in the terminal when standard output is
// one, or where asked.
#pragma once

#include <optional>

#include "present/pacing_mode.hpp"
#include "run/key_script.hpp"
#include "run/session.hpp"
#include "terminal/terminal_query.hpp"

namespace play {

enum class FrontEnd { Automatic, Window, Terminal };

struct PlayOptions {
    FrontEnd front_end = FrontEnd::Automatic;
    run::RunSetup run;
    // Keys pressed as in a recording (a share link's speed), besides the
    // viewer's own.
    std::vector<run::ScriptedKey> keys;
    bool fullscreen = false;
    // The window's first size in pixels; 0 by 0: to suit the screen.
    int window_width = 0;
    int window_height = 0;
    bool keep_aspect = true;
    // What each refresh of the window's display shows.
    present::PacingMode pacing = present::DEFAULT_PACING_MODE;
    // The pacing mode was asked for (the terminal says that it has none).
    bool pacing_chosen = false;
    // What the terminal shows the picture with; unset: ZEP_GRAPHICS, else
    // the best the terminal has.
    std::optional<terminal::Graphics> graphics;
    // Print the pacing figures (and in the terminal the bytes sent) at the end.
    bool stats = false;
};

// Returns the demo's exit status (0 when the window was closed). Throws
// errors::Failure when there is nowhere to show it or the front end fails. A
// run ended by SIGINT, SIGTERM or SIGHUP in the terminal ends the process by
// that signal, once the terminal has been given back.
int play_demo(const PlayOptions& options);

}  // namespace play
