// Reading inputs and writing outputs for the data tools. Every output is
// written under a temporary name in its own directory and renamed into place
// only once all of it is on disk, so a failed or interrupted command never
// leaves a half-written data file behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tools {

using Bytes = std::vector<uint8_t>;

// Something a user gave us is unreadable or wrong. The message names the
// file (and the line or pixel where that helps) and fits on one line.
struct InputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An output could not be written. The message names the file.
struct OutputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The whole file; InputError when it cannot be read.
Bytes read_file_bytes(const std::filesystem::path& path);

struct OutputFile {
    std::filesystem::path path;
    Bytes bytes;
};

// Writes every file under a temporary name first and renames them into place
// only when all were written; on failure the temporaries are removed and the
// files already in place are left as they were. Missing parent directories
// are created.
void write_files_atomically(const std::vector<OutputFile>& files);
void write_file_atomically(const std::filesystem::path& path, const Bytes& bytes);

// A private directory under the system's temporary directory, removed with
// its contents when the object goes: where a tool lets the demo's own loaders
// read a file under the name they ask for.
class ScratchDirectory {
  public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace tools
