// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Writing a set of files all or nothing: every file is written in full under
// a temporary name first, and only then do they take their names. If any
// file cannot be written or renamed, the files already replaced get their
// old contents back, none of the set is left in place, and the directories
// made for it are removed again. The old files' second names are held by
// their directories, so a link in the set that a later file replaces never
// leaves one behind.
#pragma once

#include <filesystem>
#include <vector>

#include "errors/errors.hpp"
#include "files/free_space.hpp"
#include "files/read_file.hpp"

namespace files {

struct OutputFile {
    std::filesystem::path path;
    Bytes bytes;
};

// Missing parent directories are created. Throws OutputError naming the file.
void write_files_atomically(const std::vector<OutputFile>& files);
void write_file_atomically(const std::filesystem::path& path, const Bytes& bytes);
// What the set needs on a disk (files::require_free_space).
std::vector<FilesOfSize> file_sizes(const std::vector<OutputFile>& files);

}  // namespace files
