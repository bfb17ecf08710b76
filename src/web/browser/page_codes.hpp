// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The numbers the module and the page's script say to each other: what a
// run returned and the page's commands. The
// page reads them from zep-facts.js, which the build writes from this file
// (src/web/facts), so that each is written once.
#pragma once

namespace web {

// zep_web_run's results besides the demo's own exit status (0 or 1), and
// zep_web_export's besides its number of frames.
inline constexpr int RUN_STOPPED = -1;  // the page or the last wanted frame ended it
inline constexpr int RUN_REFUSED = -2;  // its arguments were wrong; zep_web_error says why

// Module.page.takeCommand's answers.
inline constexpr int COMMAND_NONE = -1;
inline constexpr int COMMAND_TOGGLE_PAUSE = 0;
inline constexpr int COMMAND_STEP_FRAME = 1;

}  // namespace web
