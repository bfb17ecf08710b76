// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "checks/scroll_text_check.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "checks/font_source.hpp"
#include "checks/glyph_names.hpp"
#include "files/read_file.hpp"
#include "formats/font_format.hpp"
#include "formats/scroll_text_format.hpp"
#include "scroller/scroll_text.hpp"

namespace checks {

namespace {

// Bytes with no printable rendering stand in an editor for the private-use
// character of their code, so that they come back as the same byte.
constexpr uint32_t STAND_IN_BASE = 0xE000;
// Doubles as the sign of a failed decode, so a replacement character that was really typed is also
// treated as broken.
constexpr uint32_t REPLACEMENT_CHARACTER = 0xFFFD;
constexpr uint32_t FIRST_PRINTABLE = 0x20;
constexpr uint32_t DELETE_CODE = 0x7F;
constexpr uint32_t BYTE_VALUES = 256;
constexpr uint8_t LINE_FEED = 0x0A;

// The seven command letters and what each does, as `zeptool text` names them.
constexpr std::string_view COMMAND_LETTERS = "abcdfgz";

void append_utf8(uint32_t code, std::string& out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The next code point of `text` from `at`, which it moves on; the
// replacement character for a broken sequence (one byte consumed).
uint32_t next_code_point(std::string_view text, size_t& at) {
    // `at` must be inside the text. Only the lead byte is consumed until the whole sequence has
    // proved good, so the bytes after a broken lead are looked at afresh: E2h 82h at the end of
    // the text gives two broken characters, not one.
    const auto lead = static_cast<uint8_t>(text[at++]);
    if (lead < 0x80) return lead;
    size_t following = 0;
    uint32_t code = 0;
    if ((lead & 0xE0) == 0xC0) {
        following = 1;
        code = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        following = 2;
        code = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        following = 3;
        code = lead & 0x07u;
    } else {
        return REPLACEMENT_CHARACTER;
    }
    if (at + following > text.size()) return REPLACEMENT_CHARACTER;
    for (size_t i = 0; i < following; ++i) {
        const auto next = static_cast<uint8_t>(text[at + i]);
        if ((next & 0xC0) != 0x80) return REPLACEMENT_CHARACTER;
        // Each following byte adds six bits: E2h 82h ACh goes from 2 to 82h to 20ACh.
        code = code << 6 | (next & 0x3Fu);
    }
    at += following;
    return code;
}

std::string utf8_of(uint32_t code) {
    std::string text;
    append_utf8(code, text);
    return text;
}

// The byte an editor's character stands for, if any.
std::optional<uint8_t> byte_of_character(std::string_view character, uint32_t code) {
    // Control codes, line breaks and NUL among them, stand for themselves and are not looked up in
    // the character set.
    if (code < FIRST_PRINTABLE || code == DELETE_CODE) return static_cast<uint8_t>(code);
    if (code >= STAND_IN_BASE && code < STAND_IN_BASE + BYTE_VALUES) {
        return static_cast<uint8_t>(code - STAND_IN_BASE);
    }
    // Searches the byte-to-text table backwards, so there is no second table to keep in step with
    // it; if two bytes look the same, the lower one is taken.
    for (uint32_t byte = 0; byte < BYTE_VALUES; ++byte) {
        const auto shown = text_byte_as_utf8(static_cast<uint8_t>(byte));
        if (shown && *shown == character) return static_cast<uint8_t>(byte);
    }
    return std::nullopt;
}

// How a message names byte `byte` of the text.
std::string byte_label(uint8_t byte) {
    // Comes before the lookup so that a message can't get a raw line break between its quotes.
    if (byte == LINE_FEED) return "a line break";
    if (const auto shown = text_byte_as_utf8(byte)) return "'" + std::string(*shown) + "'";
    static constexpr std::string_view HEX = "0123456789ABCDEF";
    // Two hex digits, high half first: 9Ch is named "byte 9Ch".
    return std::string("byte ") + HEX[byte >> 4] + HEX[byte & 0xF] + "h";
}

bool is_command(uint8_t byte) {
    return COMMAND_LETTERS.find(static_cast<char>(byte)) != std::string_view::npos;
}

// Returns nullopt for a byte that shows as expected. The order matters: command letters must leave
// before the glyph tests, since they lie in the range from 'a' that the last test reports.
std::optional<std::string> byte_problem(uint8_t byte) {
    if (byte == formats::TEXT_END) {
        return std::string(
            "a NUL byte ends the text here: the demo starts again from the first "
            "byte and never shows what follows");
    }
    if (is_command(byte)) return std::nullopt;
    const int16_t glyph = demo::glyph_for_byte(byte);
    // A real space is meant to be blank; another byte that lands on the same glyph is a character
    // the font lacks.
    if (glyph == formats::SPACE_GLYPH && byte != ' ') {
        return byte_label(byte) + " has no letter in the font and shows as a blank";
    }
    if (byte >= 'a' && byte <= DELETE_CODE) {
        return byte_label(byte) + " is no command letter and shows the font's glyph " +
               glyph_label(glyph) + " (the font's letters are the capitals)";
    }
    return std::nullopt;
}

}  // namespace

// Positions count typed characters, not UTF-8 bytes, and a character that is left out still takes
// its number. If the middle one of three has no byte, `bytes` holds two, character_of_byte holds 0
// and 2, and `characters` is 3. The two vectors grow together and stay the same length.
TypedText scroll_text_from_utf8(std::string_view typed) {
    TypedText text;
    size_t character = 0;
    for (size_t at = 0; at < typed.size(); ++character) {
        const size_t start = at;
        const uint32_t code = next_code_point(typed, at);
        // The character exactly as typed, since byte_of_character compares its UTF-8 form and not
        // just the code.
        const std::string_view written = typed.substr(start, at - start);
        const auto byte =
            code == REPLACEMENT_CHARACTER ? std::nullopt : byte_of_character(written, code);
        if (!byte) {
            const std::string shown = code == REPLACEMENT_CHARACTER
                                          ? std::string("a broken character")
                                          : "'" + utf8_of(code) + "'";
            text.unwritable.push_back(
                {character, shown + " is not in the demo's character set and is left out"});
            continue;
        }
        text.bytes.push_back(*byte);
        text.character_of_byte.push_back(character);
    }
    text.characters = character;
    return text;
}

std::string scroll_text_as_utf8(std::span<const uint8_t> text) {
    std::string out;
    for (const uint8_t byte : text) {
        if (const auto shown = text_byte_as_utf8(byte)) {
            out += *shown;
        } else if (byte < FIRST_PRINTABLE || byte == DELETE_CODE) {
            out += static_cast<char>(byte);
        } else {
            append_utf8(STAND_IN_BASE + byte, out);
        }
    }
    return out;
}

std::vector<Finding> check_scroll_text(std::span<const uint8_t> text) {
    std::vector<Finding> findings;
    // Bytes past the longest text are not examined one by one; text_refusal speaks for the text as
    // a whole, and its finding is placed at the end of the examined part. A NUL does not stop the
    // loop, so later bytes are checked too.
    const size_t readable = std::min(text.size(), formats::MAX_TEXT_BYTES);
    for (size_t i = 0; i < readable; ++i) {
        if (auto problem = byte_problem(text[i])) findings.push_back({i, std::move(*problem)});
    }
    if (auto refusal = formats::text_refusal(text)) {
        findings.push_back({readable, std::move(*refusal)});
    }
    return findings;
}

TextFileReport check_scroll_text_file(const std::filesystem::path& path) {
    const std::string name = path.string();
    const std::vector<uint8_t> file = files::read_file_start(path, formats::TEXT_FILE_READ_BYTES);
    // A span owns no bytes, so `file` has to stay a named local for as long as `text` is used.
    // Offsets and the size reported count from the start of this span.
    const std::span<const uint8_t> text = formats::text_of_file(file);
    const std::vector<Finding> findings = check_scroll_text(text);
    TextFileReport report{"", findings.size()};
    if (findings.empty()) {
        report.text = name + ": " + std::to_string(text.size()) +
                      (text.size() == 1 ? " byte" : " bytes") + ", a scroll text: ok\n";
    }
    for (const Finding& finding : findings) {
        // check_scroll_text gives each of its findings an offset, so the 0 is just a fallback for
        // the optional type.
        report.text += name + ": byte " + std::to_string(finding.offset.value_or(0)) + ": " +
                       finding.message + "\n";
    }
    return report;
}

}  // namespace checks
