// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "tools/label_font.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace tools {

namespace {

// Each row is three bits, the leftmost pixel in bit 2.
struct LabelGlyph {
    // One whole character as UTF-8 bytes, so a non-ASCII entry holds two or three bytes and is
    // compared as a unit.
    std::string_view character;
    // Top row first: "A" is {2, 5, 7, 5, 5}, which reads 010, 101, 111, 101, 101 down the glyph.
    std::array<uint8_t, LABEL_GLYPH_HEIGHT> rows;
};

// The count must follow the list: more entries than it allows do not compile, while fewer would
// leave blank glyphs with an empty character at the end. The search is linear and takes the first
// match, so a repeated character would never be reached.
constexpr std::array<LabelGlyph, 70> LABEL_GLYPHS{{
    {" ", {0, 0, 0, 0, 0}},      {"!", {2, 2, 2, 0, 2}},      {"\"", {5, 5, 0, 0, 0}},
    {"#", {5, 7, 5, 7, 5}},      {"'", {2, 2, 0, 0, 0}},      {"(", {1, 2, 2, 2, 1}},
    {")", {4, 2, 2, 2, 4}},      {"*", {5, 2, 7, 2, 5}},      {"+", {0, 2, 7, 2, 0}},
    {",", {0, 0, 0, 2, 4}},      {"-", {0, 0, 7, 0, 0}},      {".", {0, 0, 0, 0, 2}},
    {"/", {1, 1, 2, 4, 4}},      {"0", {7, 5, 5, 5, 7}},      {"1", {2, 6, 2, 2, 7}},
    {"2", {7, 1, 7, 4, 7}},      {"3", {7, 1, 3, 1, 7}},      {"4", {5, 5, 7, 1, 1}},
    {"5", {7, 4, 7, 1, 7}},      {"6", {7, 4, 7, 5, 7}},      {"7", {7, 1, 1, 2, 2}},
    {"8", {7, 5, 7, 5, 7}},      {"9", {7, 5, 7, 1, 7}},      {":", {0, 2, 0, 2, 0}},
    {"=", {0, 7, 0, 7, 0}},      {"?", {7, 1, 3, 0, 2}},      {"_", {0, 0, 0, 0, 7}},
    {"A", {2, 5, 7, 5, 5}},      {"B", {6, 5, 6, 5, 6}},      {"C", {3, 4, 4, 4, 3}},
    {"D", {6, 5, 5, 5, 6}},      {"E", {7, 4, 6, 4, 7}},      {"F", {7, 4, 6, 4, 4}},
    {"G", {3, 4, 5, 5, 3}},      {"H", {5, 5, 7, 5, 5}},      {"I", {7, 2, 2, 2, 7}},
    {"J", {1, 1, 1, 5, 2}},      {"K", {5, 5, 6, 5, 5}},      {"L", {4, 4, 4, 4, 7}},
    {"M", {5, 7, 7, 5, 5}},      {"N", {6, 5, 5, 5, 5}},      {"O", {2, 5, 5, 5, 2}},
    {"P", {6, 5, 6, 4, 4}},      {"Q", {2, 5, 5, 6, 3}},      {"R", {6, 5, 6, 5, 5}},
    {"S", {3, 4, 2, 1, 6}},      {"T", {7, 2, 2, 2, 2}},      {"U", {5, 5, 5, 5, 7}},
    {"V", {5, 5, 5, 5, 2}},      {"W", {5, 5, 7, 7, 5}},      {"X", {5, 5, 2, 5, 5}},
    {"Y", {5, 5, 2, 2, 2}},      {"Z", {7, 1, 2, 4, 7}},      {"\u00C4", {5, 2, 5, 7, 5}},
    {"\u00D6", {5, 0, 7, 5, 7}}, {"\u00C5", {2, 0, 2, 7, 5}}, {"\u00B1", {2, 7, 2, 0, 7}},
    {"\u2248", {6, 3, 0, 6, 3}}, {"\u2261", {7, 0, 7, 0, 7}}, {"[", {3, 2, 2, 2, 3}},
    {"]", {6, 2, 2, 2, 6}},      {"<", {1, 2, 4, 2, 1}},      {">", {4, 2, 1, 2, 4}},
    {"%", {5, 1, 2, 4, 5}},      {"&", {2, 5, 2, 5, 3}},      {";", {0, 2, 0, 2, 4}},
    {"@", {7, 5, 7, 4, 7}},      {"|", {2, 2, 2, 2, 2}},      {"~", {0, 3, 6, 0, 0}},
    {"^", {2, 5, 0, 0, 0}},
}};

// The length of the UTF-8 sequence that starts with `lead`.
size_t sequence_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    // A stray continuation byte or an invalid lead counts as one byte, so the caller's loop still
    // moves on.
    return 1;
}

// The reference points into the constant table, so it stays valid after the call.
const LabelGlyph& glyph_for(std::string_view character) {
    std::string upper(character);
    if (upper.size() == 1 && upper[0] >= 'a' && upper[0] <= 'z') {
        upper[0] = static_cast<char>(upper[0] - 'a' + 'A');
    }
    for (const auto& glyph : LABEL_GLYPHS) {
        if (glyph.character == upper) return glyph;
    }
    for (const auto& glyph : LABEL_GLYPHS) {
        if (glyph.character == "?") return glyph;
    }
    // The table has a '?', so this return only gives the function a value on every path.
    return LABEL_GLYPHS.front();
}

}  // namespace

// Nothing is clipped here; plot gets whatever coordinates follow from x and y. The width counts
// the blank column after the last character too: "AB" at x = 10 covers columns 10 to 12 and 14 to
// 16 and returns 8.
int draw_label(std::string_view utf8, int x, int y, const std::function<void(int, int)>& plot) {
    int pen = x;
    size_t position = 0;
    while (position < utf8.size()) {
        // A sequence cut off at the end of the text is shortened to the bytes that are left, so
        // position never passes the size.
        const size_t length = std::min(sequence_length(static_cast<unsigned char>(utf8[position])),
                                       utf8.size() - position);
        const LabelGlyph& glyph = glyph_for(utf8.substr(position, length));
        position += length;
        for (int row = 0; row < LABEL_GLYPH_HEIGHT; ++row) {
            for (int column = 0; column < LABEL_GLYPH_WIDTH; ++column) {
                // Column 0 tests bit 2 and column 2 tests bit 0: a row of 6 (110) plots the first
                // two columns.
                if ((glyph.rows[static_cast<size_t>(row)] >> (LABEL_GLYPH_WIDTH - 1 - column)) &
                    1) {
                    plot(pen + column, y + row);
                }
            }
        }
        pen += LABEL_ADVANCE;
    }
    return pen - x;
}

}  // namespace tools
