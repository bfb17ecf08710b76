// ZEP.QX2, the renderer's sine and cosine table: 1000 sin d and 1000 cos d,
// rounded to the nearest integer, for every whole degree d from 0 to 359.
#pragma once

#include <array>
#include <cstdint>

#include "tools/tool_files.hpp"

namespace tools {

inline constexpr int ROTATION_ANGLES = 360;
inline constexpr int ROTATION_SCALE = 1000;
inline constexpr size_t ROTATION_HEADER_BYTES = 4;
inline constexpr size_t ROTATION_RECORD_BYTES = 4;  // sine, cosine: 16 bits each, low byte first
inline constexpr size_t ROTATION_FILE_BYTES =
    ROTATION_HEADER_BYTES + ROTATION_ANGLES * ROTATION_RECORD_BYTES;
inline constexpr std::array<uint8_t, 4> ROTATION_FILE_HEADER{'Z', 'E', 'P', '2'};

struct RotationEntry {
    int16_t sine;
    int16_t cosine;
};

// round(1000 sin d), round(1000 cos d).
std::array<RotationEntry, ROTATION_ANGLES> rounded_rotation_table();
Bytes rotation_file_bytes();

}  // namespace tools
