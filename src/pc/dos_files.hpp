// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The DOS file table: binary files of a directory, opened by a plain name
// matched without regard to case and read byte by byte through a buffer.
// The machine holds the demo's table; a look-up that reads files as the demo
// would (zeptool check, the data directory's check) holds one of its own.
#pragma once

#include <sys/types.h>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace pc::dos {

inline constexpr int NO_FILE = -1;

class FileTable {
  public:
    FileTable() = default;
    ~FileTable() { reset(); }
    // A copy has each open file open too, at the same place, and reads on
    // without moving the original's place (each file's own offset is kept
    // here, not in the descriptor).
    FileTable(const FileTable& other);
    FileTable& operator=(const FileTable& other);

    // Opens file `name` of `directory` for binary reading: the exact name,
    // else the first in byte order that differs from it only in ASCII case.
    // Returns a handle, or NO_FILE (a path, no such file, every handle taken).
    int open(const std::filesystem::path& directory, std::string_view name);
    // The next byte (0-255), or -1 at and past the end of the file.
    int16_t read_byte(int handle);
    // Up to buffer.size() next bytes into `buffer`; returns how many, 0 at
    // the end of the file. Mixes freely with read_byte.
    size_t read_block(int handle, std::span<uint8_t> buffer);
    // The file's length in bytes, without moving the read position; 0 for a
    // handle that is not open.
    uint64_t size(int handle);
    void close(int handle);
    // Every file closed, as at power-on.
    void reset();

  private:
    static constexpr int MAX_OPEN_FILES = 8;
    static constexpr size_t FILE_BUFFER_BYTES = 4096;

    struct OpenFile {
        int fd = -1;
        uint64_t file_offset = 0;  // where the next read of the file starts
        size_t position = 0;       // next byte in buffer
        size_t length = 0;         // bytes valid in buffer
        bool at_end = false;       // the file has no more bytes (or could not be read)
        std::array<uint8_t, FILE_BUFFER_BYTES> buffer{};
    };
    OpenFile* file_for(int handle);
    // Reads at the file's own offset, which it moves on; -1 on an error.
    static ssize_t read_at(OpenFile& file, uint8_t* into, size_t bytes);

    std::array<OpenFile, MAX_OPEN_FILES> files_{};
};

}  // namespace pc::dos
