// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// A data file read as the demo reads it: opened by the demo's DOS (the name
// matched without regard to case) from a file table of the reader's own, so
// that the machine is left as it is, and closed again on every way out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "dataset/logo_codec.hpp"
#include "pc/dos_files.hpp"

namespace dataset {

class DosDataFile {
  public:
    DosDataFile(pc::dos::FileTable& table, const std::filesystem::path& directory,
                std::string_view name);
    ~DosDataFile();
    DosDataFile(const DosDataFile&) = delete;
    DosDataFile& operator=(const DosDataFile&) = delete;

    bool is_open() const { return handle_ != pc::dos::NO_FILE; }
    uint64_t size() const { return table_.size(handle_); }
    // The file's first `limit` bytes, or all of it if it is shorter.
    std::vector<uint8_t> read_at_most(size_t limit);
    // The logo, read in pieces until the demo's loader would stop.
    LogoDecoding decode_logo();

  private:
    pc::dos::FileTable& table_;
    int handle_;
};

}  // namespace dataset
