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

// The module's one set of steps, held while a line is drawn.
extern LineSteps current_steps;

LineSteps line_steps(int16_t start_x, int16_t end_x, int16_t start_y, int16_t end_y);
void draw_thick_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour);
// Pixels x, x + 1 and x + 2 of row y, dropped whole unless 0 <= x <= 316 and 0 <= y <= 199.
void plot_wide_pixel(int16_t x, int16_t y, uint16_t colour);

// current_steps as at start-up.
void reset_line_state();

}  // namespace demo
