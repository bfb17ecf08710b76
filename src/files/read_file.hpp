// Reading a whole input file, with a one-line InputError naming the file and
// the reason when it cannot be read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace files {

using Bytes = std::vector<uint8_t>;

Bytes read_file(const std::filesystem::path& path);

}  // namespace files
