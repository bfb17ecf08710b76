// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "files/quoted_text.hpp"

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace files {

namespace {

constexpr uint8_t FIRST_PRINTABLE = 0x20;
constexpr uint8_t DELETE = 0x7F;
constexpr char32_t LAST_C1_CONTROL = 0x9F;
constexpr char32_t LAST_CODE_POINT = 0x10FFFF;
constexpr char32_t FIRST_SURROGATE = 0xD800;
constexpr char32_t LAST_SURROGATE = 0xDFFF;

// The escapes that have a name of their own.
const char* named_escape(uint8_t byte) {
    switch (byte) {
        case '\\':
            return "\\\\";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\t':
            return "\\t";
        case 0x1B:
            return "\\e";
        default:
            return nullptr;
    }
}

// Characters that end a line or reorder the text after them: the Arabic
// letter mark, the left-to-right and right-to-left marks, the line and
// paragraph separators, and the bidi embeddings, overrides and isolates.
bool breaks_the_line(char32_t c) {
    return c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F || c == 0x061C;
}

struct Character {
    char32_t code;
    size_t length;
};

// The UTF-8 character at the start of `text` (at least two bytes long), or
// nothing when the bytes are no valid, shortest coding of one.
std::optional<Character> multibyte_character(std::string_view text) {
    const auto lead = static_cast<uint8_t>(text[0]);
    size_t length = 0;
    char32_t code = 0;
    char32_t smallest = 0;
    // Bytes 0x80 to 0xBF only continue a character, 0xC0 and 0xC1 could only start overlong
    // codings, and leads above 0xF4 would pass the last code point.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1Fu, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0Fu, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07u, smallest = 0x10000;
    } else {
        return std::nullopt;
    }
    // Checked before the loop, so a character cut off at the end of the text is never read past
    // its end.
    if (text.size() < length) return std::nullopt;
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<uint8_t>(text[i]);
        if ((next & 0xC0u) != 0x80u) return std::nullopt;
        // Each continuation byte adds six bits: E2 80 A8 gives 0x2, then 0x80, then 0x2028.
        code = (code << 6) | (next & 0x3Fu);
    }
    // The lead byte alone does not rule these out: E0 80 80 is an overlong zero, ED A0 80 a
    // surrogate, and F4 90 80 80 codes 0x110000.
    if (code < smallest || code > LAST_CODE_POINT ||
        (code >= FIRST_SURROGATE && code <= LAST_SURROGATE)) {
        return std::nullopt;
    }
    return Character{code, length};
}

void append_hex_byte(std::string& out, uint8_t byte) {
    std::array<char, 8> escape{};
    std::snprintf(escape.data(), escape.size(), "\\x%02X", byte);
    out += escape.data();
}

std::string escaped(std::string_view text, bool double_backslash) {
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        const auto byte = static_cast<uint8_t>(text[at]);
        // A backslash that is not to be doubled falls through to the printable branch and is
        // copied.
        if (const char* escape = named_escape(byte); escape && (byte != '\\' || double_backslash)) {
            out += escape;
            ++at;
        } else if (byte >= FIRST_PRINTABLE && byte < DELETE) {
            out += static_cast<char>(byte);
            ++at;
        } else if (const auto character =
                       byte >= 0x80 ? multibyte_character(text.substr(at)) : std::nullopt;
                   !character || character->code <= LAST_C1_CONTROL) {
            // Unnamed ASCII controls and DEL arrive here too, without a decode. Only one byte is
            // consumed, so decoding resumes at the very next one: C2 85, a C1 control, comes out
            // as \xC2\x85, since 85 alone is no valid lead.
            append_hex_byte(out, byte);
            ++at;
        } else if (breaks_the_line(character->code)) {
            std::array<char, 16> escape{};
            // Four digits are enough, as the highest code breaks_the_line accepts is 0x2069.
            std::snprintf(escape.data(), escape.size(), "\\u%04X",
                          static_cast<unsigned>(character->code));
            out += escape.data();
            at += character->length;
        } else {
            out.append(text.substr(at, character->length));
            at += character->length;
        }
    }
    return out;
}

}  // namespace

std::string quoted_text(std::string_view text) {
    return escaped(text, true);
}

std::string one_line(std::string_view text) {
    return escaped(text, false);
}

}  // namespace files
