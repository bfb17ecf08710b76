// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The font maker's side of ZEP.QX1: a readable text format for the 64 vector
// glyphs, its compiler into the demo's byte layout, and the names by which
// glyphs are known (the character a scroll text uses to show each one).
//
// The text format, one glyph per block (docs/guide.md has the full story):
//
//     ; a comment runs from a semicolon to the end of the line
//     glyph A
//     points -12,15 -12,-9 -6,-15 4,-15 10,-9 10,15 -12,1 10,1
//     lines  0-1-2-3-4-5 6-7
//
// `glyph` names the character (a single character of the font, `space`, or
// `#N` for glyph number N); `points` lists x,y pairs (x right, y down, origin
// at the glyph's centre of rotation), numbered from 0 in the order given;
// `lines` lists chains of point numbers, each a-b-c standing for the segments
// a-b and b-c. Both may be repeated within a block and add to what was given.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_set.hpp"
#include "formats/font_format.hpp"

namespace checks {

struct DesignPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const DesignPoint&, const DesignPoint&) = default;
};
struct DesignSegment {
    int first = 0;
    int second = 0;
    friend bool operator==(const DesignSegment&, const DesignSegment&) = default;
};
struct DesignGlyph {
    std::vector<DesignPoint> points;
    std::vector<DesignSegment> segments;
    friend bool operator==(const DesignGlyph&, const DesignGlyph&) = default;
};
using FontDesign = std::array<DesignGlyph, formats::FONT_GLYPHS>;

// Compiles the text format. Throws errors::InputError "NAME:LINE: problem" naming the
// limit a glyph breaks, or "NAME: problem" for a missing glyph.
FontDesign parse_font_source(std::string_view text, const std::string& source_name);

// The ZEP.QX1 image of a font: header, then the 64 records.
files::Bytes font_file_bytes(const FontDesign& font);

}  // namespace checks
