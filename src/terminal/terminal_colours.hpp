// The colours a terminal can show: truecolor when it says it has it
// (COLORTERM), else the xterm 256-colour palette.
#pragma once

#include <cstdint>

namespace terminal {

enum class ColourDepth { TrueColour, Palette256 };
// TrueColour when COLORTERM is "truecolor" or "24bit".
ColourDepth terminal_colour_depth();
// The nearest colour of the xterm 256-colour palette's cube and grey ramp
// (16 to 255; the first 16 are left alone, as terminals theme them).
uint8_t xterm_colour_index(uint8_t r, uint8_t g, uint8_t b);

}  // namespace terminal
