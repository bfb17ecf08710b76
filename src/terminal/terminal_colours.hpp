// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The colours a terminal can show: truecolor when it says it has it
// (COLORTERM), else the xterm 256-colour palette; and the colour of an area
// of the picture as one character cell's part shows it.
#pragma once

#include <cstdint>
#include <string>

#include "pc/screen_picture.hpp"

namespace terminal {

enum class ColourDepth { TrueColour, Palette256 };
// TrueColour when COLORTERM is "truecolor" or "24bit".
ColourDepth terminal_colour_depth();
// The nearest colour of the xterm 256-colour palette's cube and grey ramp
// (16 to 255; the first 16 are left alone, as terminals theme them).
uint8_t xterm_colour_index(uint8_t r, uint8_t g, uint8_t b);

// The source pixels [x0, x1) x [y0, y1) as one colour, 0xRRGGBB: their
// mean taken halfway to the brightest of them, as a plain mean would fade a
// star or a thin line to almost nothing once a cell covers a dozen pixels.
uint32_t area_colour(const pc::Picture& picture, int x0, int x1, int y0, int y1);
// An 0xRRGGBB colour as the terminal's colour value at `depth`.
uint32_t terminal_colour(ColourDepth depth, uint32_t rgb);

// A colour never sent: the terminal's colours are not known.
inline constexpr uint32_t UNKNOWN_COLOUR = 0xFFFFFFFF;
// Appends the SGR sequence that changes the terminal's colours from
// `shown_fg` and `shown_bg` to `fg` and `bg` (nothing when they are the
// same), and notes the new ones there.
void append_colours(std::string& out, ColourDepth depth, uint32_t fg, uint32_t bg,
                    uint32_t& shown_fg, uint32_t& shown_bg);

}  // namespace terminal
