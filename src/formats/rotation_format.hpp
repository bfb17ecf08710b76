// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// ZEP.QX2, the renderer's sine and cosine table: 4 header bytes that
// the demo skips (ours hold "ZEP2"), then for every whole degree from 0 to
// 359 the sine and the cosine times 1000, each a 16-bit word, low byte first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace formats {

inline constexpr int16_t ROTATION_ANGLES = 360;
inline constexpr int16_t ROTATION_SCALE = 1000;
inline constexpr size_t ROTATION_HEADER_BYTES = 4;
inline constexpr std::array<uint8_t, ROTATION_HEADER_BYTES> ROTATION_FILE_HEADER{'Z', 'E', 'P',
                                                                                 '2'};
inline constexpr size_t ROTATION_RECORD_BYTES = 4;  // sine, cosine
inline constexpr size_t ROTATION_FILE_BYTES =
    ROTATION_HEADER_BYTES + ROTATION_ANGLES * ROTATION_RECORD_BYTES;

}  // namespace formats
