// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// Where a picture output's screen lies in the terminal that finally draws
// it: the whole terminal, or, through tmux's passthrough, zep's own pane of
// the terminal around tmux (whose cursor moves and clears act on that
// terminal, not on the pane). Cursor positions are sent relative to the
// area, and a clear erases only the area, so that other panes, the borders
// and tmux's status line are left alone.
#pragma once

#include <string>

namespace terminal {

struct OutputArea {
    // The area's top left cell in the terminal (0-based) and its size; a
    // whole-screen area is cleared with one erase of the display.
    int left = 0;
    int top = 0;
    int columns = 0;
    int rows = 0;
    bool whole_screen = true;
};

// Moves the cursor to `row`, `column` of the area (0-based).
void append_cursor(std::string& out, const OutputArea& area, int row, int column);
// Default colours, and the area erased.
void append_clear(std::string& out, const OutputArea& area);

}  // namespace terminal
