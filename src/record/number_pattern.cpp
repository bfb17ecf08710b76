// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "record/number_pattern.hpp"

#include "errors/errors.hpp"
#include "files/quoted_text.hpp"

namespace record {

// Splits a file name around its single %d conversion and later puts numbers in that place. From
// "a%%b%04d.png" the parser keeps "a%b", width 4 with zeros, and ".png", so format(7) gives
// "a%b0007.png". Numbers longer than the width are kept whole.
std::string NumberPattern::format(int number) const {
    std::string digits = std::to_string(number);
    if (static_cast<int>(digits.size()) < width) {
        digits.insert(0, static_cast<size_t>(width) - digits.size(), zero_pad ? '0' : ' ');
    }
    return before + digits + after;
}

std::optional<NumberPattern> parse_number_pattern(std::string_view name) {
    NumberPattern pattern;
    bool found = false;
    // Plain characters go to before until the conversion is found, then to after.
    std::string* text = &pattern.before;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] != '%') {
            text->push_back(name[i]);
            continue;
        }
        if (i + 1 < name.size() && name[i + 1] == '%') {
            text->push_back('%');
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool zero = false;
        if (j < name.size() && name[j] == '0') {
            zero = true;
            ++j;
        }
        int width = 0;
        // The bound on width keeps a long run of digits from overflowing the int; widths above 9
        // are refused below.
        while (j < name.size() && name[j] >= '0' && name[j] <= '9' && width < 100) {
            width = width * 10 + (name[j] - '0');
            ++j;
        }
        if (j >= name.size() || name[j] != 'd' || found || width > 9) {
            throw errors::InputError("'" + files::quoted_text(name) +
                                     "' must have exactly one number conversion such as %04d");
        }
        found = true;
        pattern.zero_pad = zero;
        pattern.width = width;
        text = &pattern.after;
        // Leaves i on the 'd', which the loop's own step then passes.
        i = j;
    }
    if (!found) return std::nullopt;
    return pattern;
}

}  // namespace record
