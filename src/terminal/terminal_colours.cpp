// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "terminal/terminal_colours.hpp"

#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace terminal {

// Chooses how many colours the terminal gets and turns picture pixels into the escape text that
// sets them. A colour passes through in steps: area_colour blends a block of pixels into one
// 0xRRGGBB value, terminal_colour converts it for the chosen depth, and append_colours writes it
// out only where it differs from what the terminal has. The caller keeps the shown colours between
// calls, and one depth must be used throughout, since a palette index and an RGB value share the
// same integer type.
ColourDepth terminal_colour_depth() {
    const char* value = std::getenv("COLORTERM");
    // The match is exact, so an unset variable or another spelling such as "TrueColor" gives the
    // 256-colour palette.
    if (value != nullptr &&
        (std::strcmp(value, "truecolor") == 0 || std::strcmp(value, "24bit") == 0)) {
        return ColourDepth::TrueColour;
    }
    return ColourDepth::Palette256;
}

uint8_t xterm_colour_index(uint8_t r, uint8_t g, uint8_t b) {
    // The 6x6x6 cube's levels and the grey ramp 8, 18, ..., 238.
    static constexpr std::array<int, 6> LEVELS{0, 95, 135, 175, 215, 255};
    // The limits lie midway between neighbouring levels: 114 still goes to 95 (index 1), while 115
    // gives (115 - 35) / 40 = 2, which is 135.
    const auto level = [](int v) { return v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40; };
    const int ri = level(r), gi = level(g), bi = level(b);
    const auto distance = [&](int cr, int cg, int cb) {
        return (cr - r) * (cr - r) + (cg - g) * (cg - g) + (cb - b) * (cb - b);
    };
    const int cube = distance(LEVELS[ri], LEVELS[gi], LEVELS[bi]);
    const int mean = (r + g + b) / 3;
    // Rounds to the nearest ramp step: a mean of 12 gives step 0 (grey 8), 13 gives step 1 (grey
    // 18).
    const int grey_index = mean > 238 ? 23 : std::max(0, (mean - 3) / 10);
    const int grey_value = 8 + 10 * grey_index;
    const int grey = distance(grey_value, grey_value, grey_value);
    // A tie goes to the cube. For 128,128,128 the cube offers 135 (distance 147) and the ramp
    // exactly 128, so the result is 232 + 12 = 244.
    if (grey < cube) return static_cast<uint8_t>(232 + grey_index);
    return static_cast<uint8_t>(16 + 36 * ri + 6 * gi + bi);
}

}  // namespace terminal

namespace terminal {

namespace {

// Brightness of each palette colour (weights 2:5:1 for red, green, blue).
constexpr std::array<int, 16> PALETTE_LUMA = [] {
    std::array<int, 16> luma{};
    for (size_t i = 0; i < luma.size(); ++i) {
        const pc::Rgb& c = pc::DEFAULT_PALETTE[i];
        // The sum is not divided by 8, as only the order of the values matters.
        luma[i] = 2 * c.r + 5 * c.g + c.b;
    }
    return luma;
}();

void append_number(std::string& out, unsigned value) {
    char digits[12];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

}  // namespace

// The area must hold at least one pixel, as the sums are divided by the pixel count.
uint32_t area_colour(const pc::Picture& picture, int x0, int x1, int y0, int y1) {
    unsigned r = 0, g = 0, b = 0;
    uint8_t brightest = 0;
    for (int y = y0; y < y1; ++y) {
        const uint8_t* row = picture.data() + y * pc::SCREEN_WIDTH;
        for (int x = x0; x < x1; ++x) {
            const uint8_t colour = row[x] & 0x0F;
            const pc::Rgb& rgb = pc::DEFAULT_PALETTE[colour];
            r += rgb.r;
            g += rgb.g;
            b += rgb.b;
            if (PALETTE_LUMA[colour] > PALETTE_LUMA[brightest]) brightest = colour;
        }
    }
    const unsigned n = static_cast<unsigned>((y1 - y0) * (x1 - x0));
    const pc::Rgb& peak = pc::DEFAULT_PALETTE[brightest];
    r = (r + n / 2) / n;
    g = (g + n / 2) / n;
    b = (b + n / 2) / n;
    if (n > 1) {
        // With one pixel of twelve at 255 and the rest 0, the rounded mean is 21 and the result
        // (21 + 255 + 1) / 2 = 138.
        r = (r + peak.r + 1) / 2;
        g = (g + peak.g + 1) / 2;
        b = (b + peak.b + 1) / 2;
    }
    return r << 16 | g << 8 | b;
}

uint32_t terminal_colour(ColourDepth depth, uint32_t rgb) {
    if (depth == ColourDepth::TrueColour) return rgb;
    return xterm_colour_index(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                              static_cast<uint8_t>(rgb));
}

void append_colours(std::string& out, ColourDepth depth, uint32_t fg, uint32_t bg,
                    uint32_t& shown_fg, uint32_t& shown_bg) {
    const bool set_fg = fg != shown_fg;
    const bool set_bg = bg != shown_bg;
    // Without this return an empty "ESC [ m" would go out, which resets all attributes.
    if (!set_fg && !set_bg) return;
    out += "\x1b[";
    const auto colour = [&](bool foreground, uint32_t value) {
        out += foreground ? "38;" : "48;";
        if (depth == ColourDepth::TrueColour) {
            out += "2;";
            append_number(out, (value >> 16) & 0xFF);
            out += ';';
            append_number(out, (value >> 8) & 0xFF);
            out += ';';
            append_number(out, value & 0xFF);
        } else {
            out += "5;";
            append_number(out, value);
        }
    };
    if (set_fg) colour(true, fg);
    if (set_fg && set_bg) out += ';';
    if (set_bg) colour(false, bg);
    out += 'm';
    // UNKNOWN_COLOUR lies above any 0xRRGGBB value or palette index, so a caller that puts it here
    // forces both colours to be sent next time.
    shown_fg = fg;
    shown_bg = bg;
}

}  // namespace terminal
