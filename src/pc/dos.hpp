// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// DOS services: standard output, the standard-input status check and binary
// files in the machine's current directory, read byte by byte through a
// buffer of the machine's file table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "pc/dos_files.hpp"

namespace pc {
class Machine;
}  // namespace pc

namespace pc::dos {

// Writes to standard output (the console).
void write_stdout(Machine& machine, std::string_view text);

// Function 0Bh: true when a key is waiting.
bool key_available(Machine& machine);

// Opens a file of the current directory for binary reading. The name is
// matched without regard to case. Returns a handle, or NO_FILE.
int open_file(Machine& machine, std::string_view name);
// The next byte (0-255), or -1 at and past the end of the file.
int16_t read_byte(Machine& machine, int handle);
// Function 3Fh: up to buffer.size() next bytes into `buffer`; returns how
// many, 0 at the end of the file. Mixes freely with read_byte.
size_t read_block(Machine& machine, int handle, std::span<uint8_t> buffer);
// The file's length in bytes (function 42h's seek to the end), without
// moving the read position; 0 for a handle that is not open.
uint64_t file_size(Machine& machine, int handle);
void close_file(Machine& machine, int handle);

}  // namespace pc::dos
