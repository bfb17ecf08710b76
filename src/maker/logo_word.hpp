// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The logo drawn from a word: four 320x200 pictures in the 16 default
// colours - a resting frame and three in which a glint crosses the word -
// from nothing but integer geometry, so that every run writes the same
// pictures. The built-in word's are zep's own logo (data/logo0.png ..
// logo3.png); `zeptool logo generate --word` and the page's maker draw any
// other word of capitals, digits and a few signs in the same style, as many
// as fit the logo's width.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "pc/screen_picture.hpp"

namespace maker {

inline constexpr std::string_view BUILTIN_LOGO_WORD = "ZEP";
// The most characters a logo holds: more would make the letters too thin
// for their faces, edges and glint to show.
inline constexpr size_t MAX_LOGO_WORD_CHARS = 10;
// The characters a logo word may have besides capitals and digits.
inline constexpr std::string_view LOGO_WORD_SIGNS = " !-.?+";

// The word as the logo draws it: lower-case letters made capitals. Throws
// errors::InputError "the logo word ..." naming what cannot be drawn (a
// character, a length, an empty word).
std::string logo_word(std::string_view word);

// The four frames of `word` (checked as logo_word does).
std::array<pc::Picture, 4> logo_frames(std::string_view word);

}  // namespace maker
