// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// A scroll text as someone types it: the characters become the demo's
// code-page-437 bytes (the font's own characters and printable ASCII), and
// the bytes are checked for whatever the demo would not show as the writer
// meant it - a character with no letter in the font, a lower-case letter
// that is no command and shows another glyph, a NUL that cuts the text
// short - and for what the loaders refuse, by their own rule
// (formats/scroll_text_format.hpp): a text longer than the reader's 16-bit
// place reaches, or one that does not end with the restart command z.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "checks/data_check.hpp"

namespace checks {

struct TypedText {
    std::vector<uint8_t> bytes;             // without a NUL
    std::vector<size_t> character_of_byte;  // the character each byte came from
    std::vector<Finding> unwritable;        // offsets are character positions
    size_t characters = 0;                  // in the typed text, counted in code points
};

// The bytes of UTF-8 `typed`; characters the demo cannot show in any way
// (no byte of the code page for them, or broken UTF-8) are left out, each
// with a finding at its character position (counted in code points).
TypedText scroll_text_from_utf8(std::string_view typed);

// The bytes of a scroll text (without its NUL) as UTF-8 for an editor: the
// printable ones as themselves, any other byte as the character of its code.
std::string scroll_text_as_utf8(std::span<const uint8_t> text);

// What the demo would not show as meant, in the order of the bytes; offsets
// are byte positions. Bytes past the longest text are not looked at: the
// text's refusal stands at the first of them.
std::vector<Finding> check_scroll_text(std::span<const uint8_t> text);

// The findings of scroll text file `path` (as much of it as the loader
// reads, a trailing NUL dropped) one line each ("PATH: byte 12: ..."), or
// one line for a clean text; and how many there are. Throws
// errors::InputError naming the file when it cannot be read.
struct TextFileReport {
    std::string text;
    size_t findings = 0;
};
TextFileReport check_scroll_text_file(const std::filesystem::path& path);

}  // namespace checks
