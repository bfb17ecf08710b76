// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// How much bigger than 320x200 a picture is written or shown: a whole
// factor per axis, the same meaning for every recorder and the window.
#pragma once

#include <string_view>

namespace picture {

inline constexpr int MAX_SCALE = 16;

struct Scale {
    int x = 1;
    int y = 1;
    bool operator==(const Scale&) const = default;
};

// "N" or "XxY" (also "X*Y" and "X×Y"), each factor 1 to 16. Throws
// errors::InputError naming the text.
Scale parse_scale(std::string_view text);

}  // namespace picture
