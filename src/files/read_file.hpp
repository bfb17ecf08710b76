// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Reading an input file, with a bound: a whole file is refused from its
// size, or, for a pipe or a device that has no size, after one byte more than
// the bound, so that /dev/zero or a huge file named by mistake never fills
// the memory; or only the start of a file is read, as much as a reader needs
// to judge it. A one-line InputError names the file and the reason when it
// cannot be read or is too long.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace files {

using Bytes = std::vector<uint8_t>;

// The most an input of zep can usefully hold, and what a message calls it
// ("... is longer than the 67108864 bytes an input of zeptool can have").
struct InputBound {
    size_t max_bytes;
    std::string_view what;
};

// Fonts, pictures and data files are all far smaller than this.
inline constexpr InputBound ANY_INPUT{size_t{64} << 20, "an input of zeptool"};

Bytes read_file(const std::filesystem::path& path, InputBound bound = ANY_INPUT);

// The first `max_bytes` bytes of the file, or all of it when it is shorter;
// what follows is never read.
Bytes read_file_start(const std::filesystem::path& path, size_t max_bytes);

}  // namespace files
