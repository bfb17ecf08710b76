// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// A scroll text: bytes read one at a time into the row of letters. Seven
// lower-case letters are commands; z restarts the text from its first byte.
// The reader's place in the text, text_index, is 16 bits and signed: it
// reaches byte 32767 and no further. So a text holds at most 32768 bytes and
// must end with a z, read at one of those places, that takes the reader back
// to byte 0 before its place could wrap; the NUL after the z ends the buffer
// and is never read. A file holds a text with or without that NUL.
//
// This is the one rule for every way a text comes in: zeptool's and the
// page's loaders, zeptool check and the page's editor and links.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>

namespace formats {

inline constexpr uint8_t TEXT_RESTART = 'z';
inline constexpr uint8_t TEXT_END = 0x00;
// Places 0 to 32767, the last one the 16-bit text_index reaches.
inline constexpr size_t MAX_TEXT_BYTES = size_t{std::numeric_limits<int16_t>::max()} + 1;
// As much of a file as tells what it holds: the longest text, its NUL and one
// byte more, which shows that a text is too long; the rest is never read.
inline constexpr size_t TEXT_FILE_READ_BYTES = MAX_TEXT_BYTES + 2;

// The text a file's bytes hold: all of them but a single trailing NUL.
constexpr std::span<const uint8_t> text_of_file(std::span<const uint8_t> file) {
    return !file.empty() && file.back() == TEXT_END ? file.first(file.size() - 1) : file;
}

// Why the demo cannot show `text` (its bytes without the NUL), in words that
// follow a file's name or a place in the text; nothing when it can.
inline std::optional<std::string> text_refusal(std::span<const uint8_t> text) {
    if (text.size() > MAX_TEXT_BYTES) {
        return "the text is longer than the " + std::to_string(MAX_TEXT_BYTES) +
               " bytes a scroll text can have (the demo's place in it is 16 bits)";
    }
    if (text.empty() || text.back() != TEXT_RESTART) {
        return std::string("the text must end with the letter z, which restarts the text");
    }
    return std::nullopt;
}

}  // namespace formats
