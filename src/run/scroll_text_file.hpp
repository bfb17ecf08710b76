// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// A scroll text from a file: its bytes replace the built-in text, so it
// must end with the restart command z.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace run {

// The bytes of a scroll text file, NUL-terminated (a trailing NUL in the
// file is dropped first). Throws errors::InputError naming the file and the
// reason when it cannot be read or does not end with z.
std::vector<uint8_t> load_scroll_text_file(const std::filesystem::path& path);

}  // namespace run
