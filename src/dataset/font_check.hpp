// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The font file's check (ZEP.QX1): each glyph held against what the demo's
// renderer holds, and where the file ends too early or goes on unread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "dataset/finding.hpp"

namespace dataset {

// Given the bytes the demo's loader can read of the file (its first bytes,
// or all of it) and the whole file's size: the bytes beyond what the loader
// reads are counted, never read.
std::vector<Finding> check_font_file(std::span<const uint8_t> read, uint64_t file_size);
// The same for a file held whole.
std::vector<Finding> check_font_file(std::span<const uint8_t> file);

}  // namespace dataset
