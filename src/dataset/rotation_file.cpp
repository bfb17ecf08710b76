// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "dataset/rotation_file.hpp"

#include <cmath>
#include <numbers>

namespace dataset {

// Rounding to nearest also removes the tiny error of the floating-point cosine at 90 degrees,
// which becomes exactly 0. Results stay within -1000 to 1000 and so fit 16 bits.
std::array<RotationEntry, formats::ROTATION_ANGLES> rounded_rotation_table() {
    std::array<RotationEntry, formats::ROTATION_ANGLES> table{};
    for (int degrees = 0; degrees < formats::ROTATION_ANGLES; ++degrees) {
        const double radians = degrees * std::numbers::pi / 180.0;
        table[static_cast<size_t>(degrees)] = {
            static_cast<int16_t>(std::lround(formats::ROTATION_SCALE * std::sin(radians))),
            static_cast<int16_t>(std::lround(formats::ROTATION_SCALE * std::cos(radians)))};
    }
    return table;
}

// Writes the header, then sine and cosine for each degree in turn, the layout that
// check_rotation_file reads.
files::Bytes rotation_file_bytes() {
    files::Bytes bytes(formats::ROTATION_FILE_HEADER.begin(), formats::ROTATION_FILE_HEADER.end());
    for (const auto& entry : rounded_rotation_table()) {
        for (const int16_t value : {entry.sine, entry.cosine}) {
            // Made unsigned so that the bytes split plainly: -1000 is FC18h, written as 18h FCh.
            const auto word = static_cast<uint16_t>(value);
            bytes.push_back(static_cast<uint8_t>(word & 0xFF));
            bytes.push_back(static_cast<uint8_t>(word >> 8));
        }
    }
    return bytes;
}

}  // namespace dataset
