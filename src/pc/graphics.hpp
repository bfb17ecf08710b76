// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The graphics library: the five operations the demo uses, implemented the
// way a DOS graphics library does, through the adapter's registers of the
// machine each is given.
#pragma once

#include <cstdint>

namespace pc {
class Machine;
}  // namespace pc

namespace pc::graphics {

inline constexpr int16_t MODE_16_COLOUR_320X200 = 13;  // the library's number for BIOS mode 0Dh
inline constexpr int16_t MODE_DEFAULT = -1;            // the mode active at program start

// 13: mode 0Dh with the adapter in its default write state, page 0 active
// and visible. -1: back to the start-up text mode. Returns the number of
// text rows (0 for an unknown mode), which the demo does not look at.
int16_t set_video_mode(Machine& machine, int16_t mode);
// Page 0 or 1: where read_pixel and clear_screen act.
int16_t set_active_page(Machine& machine, int16_t page);
// Page 0 or 1: moves the display start to page x 2000h; the adapter takes it
// up at the next vertical retrace. Does not wait.
int16_t set_visible_page(Machine& machine, int16_t page);
// Fills the active page (8000 bytes per plane) with colour 0.
void clear_screen(Machine& machine);
// Colour 0-15 of the pixel on the active page, -1 off the screen. Leaves
// write mode 0, bit mask FFh, map mask 0Fh, set/reset off, no rotation,
// logical function replace.
int16_t read_pixel(Machine& machine, int16_t x, int16_t y);

}  // namespace pc::graphics
