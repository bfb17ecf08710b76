// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// How zep names the font's 64 glyphs: the character a scroll text uses to
// show each one (in code page 437), the name the font source gives it (in
// UTF-8), and the label our messages quote.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dataset {

// How the source and our messages name glyph `index`: "A", "Ä", "space", "#58".
std::string glyph_name(int index);
// The same, quoted for a message: 'A', space, #58.
std::string glyph_label(int index);
// The glyph that a source name stands for: a character of the font as UTF-8,
// "space", or "#0" to "#63".
std::optional<int> glyph_for_name(std::string_view name);
// The code-page-437 byte that shows the glyph in a scroll text, if any
// (glyph 58 has none: its byte is the restart command z).
std::optional<uint8_t> glyph_text_byte(int index);
// A printable UTF-8 rendering of a code-page-437 byte of the scroll text, or
// nothing for bytes outside printable ASCII and the font's own characters.
std::optional<std::string_view> text_byte_as_utf8(uint8_t byte);

}  // namespace dataset
