// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Numbered file names such as "frame%04d.png": the text before and after one
// %d conversion (with an optional 0 flag and width; %% stands for a percent
// sign).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace record {

struct NumberPattern {
    std::string before;
    std::string after;
    int width = 0;
    bool zero_pad = false;
    std::string format(int number) const;
};

// Nullopt when the name has no conversion; errors::InputError when it has
// other ones.
std::optional<NumberPattern> parse_number_pattern(std::string_view name);

}  // namespace record
