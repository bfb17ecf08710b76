// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Escape sequences sent through tmux to the terminal around it: wrapped in
// tmux's passthrough DCS, each ESC doubled. tmux passes them on only where
// its allow-passthrough option is on, which is asked here too, as is where
// zep's pane lies in that terminal (the wrapped sequences' cursor moves
// and clears act on the terminal, not on the pane).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "terminal/output_area.hpp"

namespace terminal {

// Appends `bytes` wrapped for tmux to `out`.
void append_tmux_passthrough(std::string_view bytes, std::string& out);

// tmux's allow-passthrough is on for this pane (asked of the tmux server
// this process runs under; false when it cannot be asked).
bool tmux_allows_passthrough();

// Where this process's pane lies in the terminal around tmux: its cells,
// below a status line at the top where tmux shows one there; nullopt when
// tmux cannot be asked.
std::optional<OutputArea> tmux_pane_area();
// The same from tmux's answer "left top width height status position"
// (e.g. "50 0 50 23 on bottom").
std::optional<OutputArea> parse_tmux_pane_area(std::string_view answer);

}  // namespace terminal
