// Writing a set of files all or nothing: every file is written in full under
// a temporary name first, and only then do they take their names. If any
// file cannot be written or renamed, the files already replaced get their
// old contents back and none of the set is left in place.
#pragma once

#include <filesystem>
#include <vector>

#include "errors/errors.hpp"
#include "files/read_file.hpp"

namespace files {

struct OutputFile {
    std::filesystem::path path;
    Bytes bytes;
};

// Missing parent directories are created. Throws OutputError naming the file.
void write_files_atomically(const std::vector<OutputFile>& files);
void write_file_atomically(const std::filesystem::path& path, const Bytes& bytes);

}  // namespace files
