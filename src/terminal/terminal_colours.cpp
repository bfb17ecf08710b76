#include "terminal/terminal_colours.hpp"

#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace terminal {

ColourDepth terminal_colour_depth() {
    const char* value = std::getenv("COLORTERM");
    if (value != nullptr &&
        (std::strcmp(value, "truecolor") == 0 || std::strcmp(value, "24bit") == 0)) {
        return ColourDepth::TrueColour;
    }
    return ColourDepth::Palette256;
}

uint8_t xterm_colour_index(uint8_t r, uint8_t g, uint8_t b) {
    // The 6x6x6 cube's levels and the grey ramp 8, 18, ..., 238.
    static constexpr std::array<int, 6> LEVELS{0, 95, 135, 175, 215, 255};
    const auto level = [](int v) { return v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40; };
    const int ri = level(r), gi = level(g), bi = level(b);
    const auto distance = [&](int cr, int cg, int cb) {
        return (cr - r) * (cr - r) + (cg - g) * (cg - g) + (cb - b) * (cb - b);
    };
    const int cube = distance(LEVELS[ri], LEVELS[gi], LEVELS[bi]);
    const int mean = (r + g + b) / 3;
    const int grey_index = mean > 238 ? 23 : std::max(0, (mean - 3) / 10);
    const int grey_value = 8 + 10 * grey_index;
    const int grey = distance(grey_value, grey_value, grey_value);
    if (grey < cube) return static_cast<uint8_t>(232 + grey_index);
    return static_cast<uint8_t>(16 + 36 * ri + 6 * gi + bi);
}

}  // namespace terminal
