// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "picture/picture_scale.hpp"

#include <charconv>
#include <string>

#include "errors/errors.hpp"
#include "files/quoted_text.hpp"

namespace picture {

// Splits the text at the first separator found and parses each side as a factor; without a
// separator one factor serves both axes.
Scale parse_scale(std::string_view text) {
    const auto bad = [&] {
        return errors::InputError("scale '" + files::quoted_text(text) +
                                  "' is not N or XxY with whole factors from 1 to " +
                                  std::to_string(MAX_SCALE));
    };
    const auto factor = [&](std::string_view part) {
        int value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // The number must use up its whole part, so "2x3x4" fails on "3x4". A minus sign parses
        // but falls to the range check, and a value too big for int sets the error.
        if (part.empty() || error != std::errc{} || end != part.data() + part.size() || value < 1 ||
            value > MAX_SCALE) {
            throw bad();
        }
        return value;
    };
    // The last separator is the UTF-8 multiplication sign, two bytes long, hence the skip by its
    // size.
    for (const std::string_view separator : {"x", "X", "*", "\xC3\x97"}) {
        const size_t at = text.find(separator);
        if (at != std::string_view::npos) {
            return {factor(text.substr(0, at)), factor(text.substr(at + separator.size()))};
        }
    }
    const int both = factor(text);
    return {both, both};
}

}  // namespace picture
