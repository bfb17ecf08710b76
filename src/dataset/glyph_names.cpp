// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "dataset/glyph_names.hpp"

#include <array>
#include <charconv>

#include "formats/font_format.hpp"

namespace dataset {

namespace {

// The characters of the font in glyph order, as the scroll text spells them
// in code page 437 and as the font source spells them in UTF-8. Glyphs 56 to
// 63 have no character of their own; a text reaches them through the bytes
// that the reader maps by "byte - 64" (x, y and { | } ~ DEL).
struct GlyphCharacter {
    std::string_view utf8;
    int text_byte;  // -1: no byte shows this glyph
};

// An entry's position is its glyph number, so inserting or moving one renames every glyph after
// it.
constexpr std::array<GlyphCharacter, formats::FONT_GLYPHS> GLYPH_CHARACTERS{{
    {" ", 0x20},      {"A", 'A'},  {"B", 'B'},       {"C", 'C'},       {"D", 'D'},
    {"E", 'E'},       {"F", 'F'},  {"G", 'G'},       {"H", 'H'},       {"I", 'I'},
    {"J", 'J'},       {"K", 'K'},  {"L", 'L'},       {"M", 'M'},       {"N", 'N'},
    {"O", 'O'},       {"P", 'P'},  {"Q", 'Q'},       {"R", 'R'},       {"S", 'S'},
    {"T", 'T'},       {"U", 'U'},  {"V", 'V'},       {"W", 'W'},       {"X", 'X'},
    {"Y", 'Y'},       {"Z", 'Z'},  {"\u00C4", 0x8E}, {"\u00D6", 0x99}, {"\u00C5", 0x8F},
    {".", '.'},       {",", ','},  {"!", '!'},       {"0", '0'},       {"1", '1'},
    {"2", '2'},       {"3", '3'},  {"4", '4'},       {"5", '5'},       {"6", '6'},
    {"7", '7'},       {"8", '8'},  {"9", '9'},       {"+", '+'},       {"-", '-'},
    {"?", '?'},       {"/", '/'},  {"*", '*'},       {"\u00B1", 0xF1}, {"\u2248", 0xF7},
    {"\u2261", 0xF0}, {"'", '\''}, {":", ':'},       {"(", '('},       {")", ')'},
    {"\"", '"'},      {"", 0x78},  {"", 0x79},       {"", -1},         {"", 0x7B},
    {"", 0x7C},       {"", 0x7D},  {"", 0x7E},       {"", 0x7F},
}};

}  // namespace

// An index outside the font still gets a name, such as "#64", so a message can quote it.
// glyph_for_name refuses that name.
std::string glyph_name(int index) {
    if (index < 0 || index >= formats::FONT_GLYPHS) return "#" + std::to_string(index);
    if (index == 0) return "space";
    const std::string_view utf8 = GLYPH_CHARACTERS[static_cast<size_t>(index)].utf8;
    if (utf8.empty()) return "#" + std::to_string(index);
    return std::string(utf8);
}

// Quotes only a character of the font's own: glyph 1 gives 'A', while the word "space" and numbers
// such as #58 stay bare. The range test must come before the table is indexed.
std::string glyph_label(int index) {
    std::string name = glyph_name(index);
    if (index > 0 && index < formats::FONT_GLYPHS &&
        !GLYPH_CHARACTERS[static_cast<size_t>(index)].utf8.empty()) {
        return "'" + name + "'";
    }
    return name;
}

std::optional<int> glyph_for_name(std::string_view name) {
    if (name == "space") return 0;
    // A lone "#" skips this branch and matches nothing in the search below. The number form works
    // for every glyph, so "#1" and "A" both give 1.
    if (name.size() > 1 && name.front() == '#') {
        int number = -1;
        const char* last = name.data() + name.size();
        const auto [end, error] = std::from_chars(name.data() + 1, last, number);
        // The whole rest of the name must be the number: "#5x" stops before its end, and a number
        // too large for an int sets the error.
        if (error != std::errc{} || end != last || number < 0 || number >= formats::FONT_GLYPHS)
            return std::nullopt;
        return number;
    }
    // Starts at 1 because glyph 0 answers to "space" or "#0", not to a blank.
    for (int index = 1; index < formats::FONT_GLYPHS; ++index) {
        const std::string_view utf8 = GLYPH_CHARACTERS[static_cast<size_t>(index)].utf8;
        // Without the test for empty, an empty name would match glyph 56.
        if (!utf8.empty() && utf8 == name) return index;
    }
    return std::nullopt;
}

std::optional<uint8_t> glyph_text_byte(int index) {
    if (index < 0 || index >= formats::FONT_GLYPHS) return std::nullopt;
    const int byte = GLYPH_CHARACTERS[static_cast<size_t>(index)].text_byte;
    // The -1 must be caught before the cast, which would turn it into FFh.
    if (byte < 0) return std::nullopt;
    return static_cast<uint8_t>(byte);
}

std::optional<std::string_view> text_byte_as_utf8(uint8_t byte) {
    // The result is a view, so its character needs storage that outlives the call; hence a static
    // table.
    static constexpr std::array<char, 95> PRINTABLE = [] {
        std::array<char, 95> characters{};
        for (size_t i = 0; i < characters.size(); ++i) characters[i] = static_cast<char>(0x20 + i);
        return characters;
    }();
    // These bytes are the same in code page 437 and UTF-8: 41h is PRINTABLE[33], "A". Command
    // letters such as z come back as themselves.
    if (byte >= 0x20 && byte < 0x7F) return std::string_view(&PRINTABLE[byte - 0x20u], 1);
    for (const auto& character : GLYPH_CHARACTERS) {
        // DEL (7Fh) finds glyph 63, whose text is empty, and so gives nothing; 8Eh gives "Ä".
        if (character.text_byte == byte && !character.utf8.empty()) return character.utf8;
    }
    return std::nullopt;
}

}  // namespace dataset
