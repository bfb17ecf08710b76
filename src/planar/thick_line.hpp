// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Three-pixel-wide lines for the vector letters, walked row by row from the
// upper end with a 16.16 fixed-point step, written through the same RowTable,
// video_segment and register sequence as plot_pixel.
#pragma once

#include <cstdint>

namespace demo {

struct LineSteps {
    uint16_t fraction;    // fractional part of the per-row advance of x, in 1/65536 pixel
    int16_t whole_step;   // whole part of the per-row advance, signed like direction
    uint16_t run_length;  // |whole_step|: wide pixels in a row that no carry reached
    int16_t direction;    // +1, -1, or 0 for a vertical line
};

// The steps of a line from its upper end (start) to its lower end; the
// rasterizer holds them in Demo::current_steps while the line is drawn.
LineSteps line_steps(int16_t start_x, int16_t end_x, int16_t start_y, int16_t end_y);

}  // namespace demo
