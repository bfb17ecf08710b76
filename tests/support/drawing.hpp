// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The demo's drawing page for tests of what the demo draws: the machine
// prepared as the driver leaves it, and the colours read back from the planes.
#pragma once

#include <cstdint>
#include <set>
#include <utility>

namespace testing_support {

// The machine in mode 0Dh with the RowTable filled and pixel writes going to
// page 0, as the driver leaves it before its first frame.
void prepare_drawing_page();

// Colour of pixel (x, y) of the page at `page_offset`, read from the planes.
int colour_at(int x, int y, uint16_t page_offset = 0);

using Pixel = std::pair<int, int>;  // (x, y)
using Pixels = std::set<Pixel>;
// Every pixel of the page at `page_offset` that is not black.
Pixels lit_pixels(uint16_t page_offset = 0);

}  // namespace testing_support
