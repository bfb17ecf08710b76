// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// What each pacing mode would do on a display of a given rate: the figures
// behind `zeptool pacing --refresh HZ [--seconds S]`, one line per mode, so
// that anyone can see what their monitor gets and scripts can read it.
//
// The display refreshes at exactly HZ from time 0, the demo's clock starting
// with its first refresh. `frames` counts the frames that fall due in the
// time (and any later one that blend's last refresh already mixes in); for
// retime, whose clock is the display's, one per refresh. Free is
// taken to run on a variable-refresh display whose fastest rate is HZ.
#pragma once

#include <string>
#include <vector>

#include "present/pacing_mode.hpp"
#include "present/pacing_stats.hpp"

namespace present {

// The rates and lengths a report accepts; outside them it throws
// std::invalid_argument with a one-line reason.
inline constexpr double MIN_REPORT_HZ = 1;
inline constexpr double MAX_REPORT_HZ = 1000;
inline constexpr double DEFAULT_REPORT_SECONDS = 10;
inline constexpr double MAX_REPORT_SECONDS = 3600;

// What `mode` shows on a display of `hz` over `seconds`.
PacingSummary simulate_pacing(PacingMode mode, double hz, double seconds);

// One report line per mode, in the order of PACING_MODES.
std::vector<std::string> pacing_report(double hz, double seconds = DEFAULT_REPORT_SECONDS);

}  // namespace present
