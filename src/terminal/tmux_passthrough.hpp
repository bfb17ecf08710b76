// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Escape sequences sent through tmux to the terminal around it: wrapped in
// tmux's passthrough DCS, each ESC doubled. tmux passes them on only where
// its allow-passthrough option is on, which is asked here too.
#pragma once

#include <string>
#include <string_view>

namespace terminal {

// Appends `bytes` wrapped for tmux to `out`.
void append_tmux_passthrough(std::string_view bytes, std::string& out);

// tmux's allow-passthrough is on for this pane (asked of the tmux server
// this process runs under; false when it cannot be asked).
bool tmux_allows_passthrough();

}  // namespace terminal
