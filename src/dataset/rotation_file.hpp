// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// ZEP.QX2, the renderer's sine and cosine table: 1000 sin d and 1000 cos d,
// rounded to the nearest integer, for every whole degree d from 0 to 359.
#pragma once

#include <array>
#include <cstdint>

#include "files/file_set.hpp"
#include "formats/rotation_format.hpp"

namespace dataset {

struct RotationEntry {
    int16_t sine;
    int16_t cosine;
};

// round(1000 sin d), round(1000 cos d).
std::array<RotationEntry, formats::ROTATION_ANGLES> rounded_rotation_table();
files::Bytes rotation_file_bytes();

}  // namespace dataset
