// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// A font as the letters it changes from another: what a share link carries
// of the viewer's own letters, and the font file it stands for again.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "files/read_file.hpp"
#include "formats/font_format.hpp"
#include "maker/share_link.hpp"

namespace maker {

using GlyphRecords = std::array<files::Bytes, formats::FONT_GLYPHS>;

// The 64 records of a font file. Throws errors::InputError "the font file
// ends inside glyph N" where it is cut short.
GlyphRecords glyph_records(std::span<const uint8_t> font_file);

// The glyphs of `font_file` whose records differ from `builtin`'s.
std::vector<SharedLetter> changed_letters(std::span<const uint8_t> builtin,
                                          std::span<const uint8_t> font_file);

// `builtin` with `letters` in place of its own. Throws errors::InputError
// "the link's letters ..." when they break the font's limits (the checks of
// `zeptool check`, which every font `zeptool font build` makes passes).
files::Bytes font_with_letters(std::span<const uint8_t> builtin,
                               std::span<const SharedLetter> letters);

}  // namespace maker
