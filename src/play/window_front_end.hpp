// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The window as a front end of `play`, where zep was built with one.
#pragma once

#include <optional>
#include <string>

#include "play/play_demo.hpp"

namespace play {

// True when this session has a desktop to open windows on.
bool window_possible();

// Runs the demo in a window and returns its exit status, or nullopt (with
// the reason in `why_not`) when no window can be opened. Throws errors::Failure
// when the window fails once it is open.
std::optional<int> play_in_window(const PlayOptions& options, std::string& why_not);

}  // namespace play
