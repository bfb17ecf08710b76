// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "record/recorded_text.hpp"

#include <array>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "files/quoted_text.hpp"
#include "pc/timing.hpp"

namespace record {

namespace {

// Builds the closing line of a recording from the output's name, the demo time worked out from the
// frame count and, for a regular file, its size. The size is read from the file system during the
// call, so the line shows the final size only once the file stands complete under its name.
constexpr double BYTES_PER_KB = 1e3;
constexpr double BYTES_PER_MB = 1e6;

// Units are decimal: 999 gives "999 bytes", 1000 gives "1.0 kB" and 12345678 gives "12.3 MB".
std::string size_text(uintmax_t bytes) {
    std::array<char, 48> text{};
    if (static_cast<double>(bytes) >= BYTES_PER_MB) {
        std::snprintf(text.data(), text.size(), "%.1f MB",
                      static_cast<double>(bytes) / BYTES_PER_MB);
    } else if (static_cast<double>(bytes) >= BYTES_PER_KB) {
        std::snprintf(text.data(), text.size(), "%.1f kB",
                      static_cast<double>(bytes) / BYTES_PER_KB);
    } else {
        std::snprintf(text.data(), text.size(), "%ju bytes", bytes);
    }
    return text.data();
}

}  // namespace

std::string recorded_text(const std::string& out, int64_t frames) {
    std::string name = "standard output";
    if (out != "-") {
        name = "'";
        name += files::quoted_text(out);
        name += "'";
    }
    // The rate is a fraction, so dividing by it multiplies by its denominator first.
    const double seconds = static_cast<double>(frames) *
                           static_cast<double>(pc::FRAME_RATE_DENOMINATOR) /
                           static_cast<double>(pc::FRAME_RATE_NUMERATOR);
    std::array<char, 64> length{};
    std::snprintf(length.data(), length.size(), "%.2f s of the demo (%lld frame%s)", seconds,
                  static_cast<long long>(frames), frames == 1 ? "" : "s");
    std::string text = "recorded " + name + ": " + length.data();
    std::error_code error;
    // The error_code overloads keep a failed lookup from throwing; a size that cannot be read is
    // simply left out.
    if (out != "-" && std::filesystem::is_regular_file(out, error)) {
        const uintmax_t bytes = std::filesystem::file_size(out, error);
        if (!error) text += ", " + size_text(bytes);
    }
    return text;
}

}  // namespace record
