// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// A 3x5 pixel alphabet for the labels of zeptool's pictures (the font sheet):
// capitals, digits, the punctuation of the demo's font and its six non-ASCII
// characters. Lower-case letters are drawn as capitals.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace tools {

inline constexpr int LABEL_GLYPH_WIDTH = 3;
inline constexpr int LABEL_GLYPH_HEIGHT = 5;
inline constexpr int LABEL_ADVANCE = LABEL_GLYPH_WIDTH + 1;

// Calls plot(x, y) for every set pixel of the UTF-8 text, the first
// character's top left corner at (x, y). Returns the width drawn. Characters
// it does not know are drawn as '?'.
int draw_label(std::string_view utf8, int x, int y, const std::function<void(int, int)>& plot);

}  // namespace tools
