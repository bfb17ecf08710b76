// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "support/drawing.hpp"

#include "pc/graphics.hpp"
#include "pc/machine.hpp"
#include "planar/primitives.hpp"
#include "support/demo_under_test.hpp"

namespace testing_support {

// Puts the demo on an empty planar 16-colour page and reads pixels back from the adapter's four
// planes. prepare_drawing_page comes first: it fills the table of row offsets, 40 bytes a row,
// that colour_at assumes in its own sum. lit_pixels calls colour_at for all 320 by 200 positions.
void prepare_drawing_page() {
    testing_support::fresh_demo();
    pc::graphics::set_video_mode(the_demo().machine, pc::graphics::MODE_16_COLOUR_320X200);
    for (uint16_t y = 0; y < 200; ++y) the_demo().row_table[y] = static_cast<uint16_t>(y * 40);
    the_demo().set_video_segment(0xA000);
}

int colour_at(int x, int y, uint16_t page_offset) {
    const auto offset = static_cast<uint16_t>(page_offset + y * 40 + x / 8);
    int colour = 0;
    for (int plane = 0; plane < 4; ++plane) {
        // The leftmost pixel is the byte's top bit: x = 10, y = 2 on page 0 reads offset 81,
        // shifted by 5.
        colour |= ((the_demo().machine.adapter.plane_byte(plane, offset) >> (7 - x % 8)) & 1)
                  << plane;
    }
    return colour;
}

Pixels lit_pixels(uint16_t page_offset) {
    Pixels lit;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (colour_at(x, y, page_offset) != 0) lit.insert({x, y});
        }
    }
    return lit;
}

}  // namespace testing_support
