// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// ZEP.QX3 to ZEP.QX6, the four logo frames: each file is one picture's four
// bit planes in the order 3, 2, 1, 0, 8000 bytes each (200 rows of 40 bytes,
// 8 pixels a byte), run-length coded as one stream. Byte 01h escapes a run
// (01h, count, value); every other byte stands for itself. A byte read past
// the end of a file counts as FFh.
#pragma once

#include <cstddef>
#include <cstdint>

namespace formats {

inline constexpr int LOGO_FRAMES = 4;
inline constexpr int LOGO_PLANES = 4;
inline constexpr uint16_t LOGO_PLANE_BYTES = 8000;
inline constexpr size_t LOGO_FRAME_BYTES = size_t{LOGO_PLANES} * LOGO_PLANE_BYTES;
inline constexpr uint8_t LOGO_RUN_ESCAPE = 0x01;
inline constexpr size_t LOGO_RUN_TOKEN_BYTES = 3;  // escape, count, value
inline constexpr size_t LOGO_LONGEST_RUN = 255;    // the count is one byte
inline constexpr uint8_t LOGO_PAST_END_BYTE = 0xFF;

// Which colour bit the i-th plane of the file holds: 3, 2, 1, 0.
constexpr int plane_of_file_part(size_t part) {
    return LOGO_PLANES - 1 - static_cast<int>(part);
}

}  // namespace formats
