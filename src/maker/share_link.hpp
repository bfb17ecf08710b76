// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The share link: what a viewer made travels in the page address's
// fragment, never sent to a server and stored nowhere, as
//
//     #text=PACKED&speed=N&letters=PACKED&logo=WORD
//
// text      the scroll text as typed (UTF-8), packed
// speed     the scroll speed it starts at, 0 to 32 (left out: the demo's 5)
// letters   the glyphs that differ from the built-in font, packed: for each,
//           its number, then its record as ZEP.QX1 holds it
// logo      the word the logo shows (left out: the built-in logo)
//
// PACKED is deflate in the zlib wrapping, in base64url without padding.
// Every field may be left out; a fragment with none of text, letters and
// logo shares nothing. The page's Copy link, `zeptool link`, `zeptool play
// LINK` and `zeptool record --link` all go through this one codec, so that a
// link shows the same everywhere; whatever a link brings is held to the
// limits of what it stands for before it is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/read_file.hpp"
#include "formats/scroll_text_format.hpp"

namespace maker {

// The speeds the demo's + and - keys reach; it starts at 5.
inline constexpr int MIN_LINK_SPEED = 0;
inline constexpr int MAX_LINK_SPEED = 32;
// Links longer than this may be cut by the programs they are sent through
// (mail, chat, the address bars of older browsers).
inline constexpr size_t LONG_LINK_CHARS = 2000;
// A link whose text is longer than twice what the demo reads in characters
// is refused before it is all unpacked.
inline constexpr size_t MAX_LINK_TEXT_CHARS = 2 * formats::MAX_TEXT_BYTES;
// Far beyond any scroll text's packed size; longer fragments are refused
// unread.
inline constexpr size_t MAX_FRAGMENT_CHARS = 200000;

struct SharedLetter {
    int glyph = 0;
    files::Bytes record;  // as ZEP.QX1 holds it: counts, points (+15), segments
    friend bool operator==(const SharedLetter&, const SharedLetter&) = default;
};

struct ShareLink {
    std::optional<std::string> text;  // UTF-8 as typed; none: the built-in text
    int speed = 5;
    std::vector<SharedLetter> letters;  // by glyph number, each once
    std::optional<std::string> logo_word;
    friend bool operator==(const ShareLink&, const ShareLink&) = default;
};

// The fragment, without the '#'.
std::string share_fragment(const ShareLink& link);

// What a link (a whole address, or its fragment with or without the '#')
// shares: nothing (std::nullopt) when it has none of text, letters and logo.
// Throws errors::InputError with one line that says what is wrong with it,
// starting "the link ...", for a damaged or hostile link: cut short, not
// base64url, not deflate, too long, a speed out of range, letters beyond the
// font's limits, a logo word that cannot be drawn.
std::optional<ShareLink> read_share_link(std::string_view link);

}  // namespace maker
