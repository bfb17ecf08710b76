// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The logo files' check (ZEP.QX3 to ZEP.QX6): a file that decodes to less
// than four planes, a run that reaches past the fourth, and the bytes the
// loader never reads.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "dataset/finding.hpp"
#include "dataset/logo_codec.hpp"

namespace dataset {

// A file as the demo's loader decoded it, and the whole file's size.
std::vector<Finding> check_logo_decoding(const LogoDecoding& decoding, uint64_t file_size);
// The same for a file held whole.
std::vector<Finding> check_logo_file(std::span<const uint8_t> file);

}  // namespace dataset
