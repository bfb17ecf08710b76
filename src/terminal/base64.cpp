// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "terminal/base64.hpp"

#include <string_view>

namespace terminal {

namespace {

// Indexed by a six-bit value, so the order is the encoding: 0 gives A, 26 gives a, 63 gives /.
constexpr std::string_view ALPHABET =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

void append_base64(std::span<const uint8_t> bytes, std::string& out) {
    // Four characters for each started group of three: 4 bytes need (4 + 2) / 3 * 4 = 8.
    out.reserve(out.size() + (bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t word = uint32_t{bytes[i]} << 16 | uint32_t{bytes[i + 1]} << 8 | bytes[i + 2];
        out += ALPHABET[word >> 18];
        out += ALPHABET[(word >> 12) & 63];
        out += ALPHABET[(word >> 6) & 63];
        out += ALPHABET[word & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest == 0) return;
    // One or two bytes remain, and absent ones count as zero bits: a lone 4Dh gives indices 19 and
    // 16, hence TQ==.
    const uint32_t word = uint32_t{bytes[i]} << 16 | (rest == 2 ? uint32_t{bytes[i + 1]} << 8 : 0);
    out += ALPHABET[word >> 18];
    out += ALPHABET[(word >> 12) & 63];
    out += rest == 2 ? ALPHABET[(word >> 6) & 63] : '=';
    out += '=';
}

}  // namespace terminal
