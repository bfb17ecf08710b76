// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The rotation table's check (ZEP.QX2): where the file ends inside the
// table, the entries outside -1000 to 1000 (which scale a glyph instead of
// turning it), and the bytes beyond the table.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "dataset/finding.hpp"

namespace dataset {

// Given the bytes the demo's loader can read of the file and the whole
// file's size, as check_font_file is.
std::vector<Finding> check_rotation_file(std::span<const uint8_t> read, uint64_t file_size);
std::vector<Finding> check_rotation_file(std::span<const uint8_t> file);

}  // namespace dataset
