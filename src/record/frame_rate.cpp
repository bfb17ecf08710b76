// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "record/frame_rate.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "errors/errors.hpp"
#include "files/quoted_text.hpp"

namespace record {

namespace {

// Checks the values of --fps and --resample and turns them into the recorders' types, throwing
// InputError for what they cannot take. Rates are compared and passed on as whole thousandths, and
// the limit is printed from the same unit.
std::string thousandths_text(int64_t thousandths) {
    // Whole rates print without decimals: 60000 gives 60, but 70086 gives 70.086.
    if (thousandths % FPS_UNITS == 0) return std::to_string(thousandths / FPS_UNITS);
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.3f",
                  static_cast<double>(thousandths) / static_cast<double>(FPS_UNITS));
    return text.data();
}

}  // namespace

FrameRate parse_fps(double fps, int64_t max_thousandths, std::string_view limit_note) {
    const double units = fps * FPS_UNITS;
    // Finiteness comes first because llround has no defined result for infinity or NaN. The limits
    // apply after rounding: 0.0004 becomes 0 and is refused.
    if (!std::isfinite(units) || std::llround(units) < 1 || std::llround(units) > max_thousandths) {
        std::string message =
            "--fps must be more than 0 and at most " + thousandths_text(max_thousandths);
        if (!limit_note.empty()) message += ", " + std::string(limit_note);
        throw errors::InputError(message);
    }
    return picture::frame_rate_of_thousandths(std::llround(units));
}

Resample parse_resample(std::string_view text) {
    if (text == "drop") return Resample::Drop;
    if (text == "blend") return Resample::Blend;
    throw errors::InputError("--resample must be blend or drop, not '" + files::quoted_text(text) +
                             "'");
}

}  // namespace record
