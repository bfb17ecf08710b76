// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// DOS services as the demo calls them: standard output through the
// machine's console, the key check, and the files of the machine's current
// directory through the machine's file table (pc/dos_files.hpp).
#include "pc/dos.hpp"

#include "pc/machine.hpp"

namespace pc::dos {

void write_stdout(Machine& machine, std::string_view text) {
    machine.console_write(text);
}

bool key_available(Machine& machine) {
    return !machine.keyboard.empty();
}

int open_file(Machine& machine, std::string_view name) {
    return machine.dos_files.open(machine.directory(), name);
}

int16_t read_byte(Machine& machine, int handle) {
    return machine.dos_files.read_byte(handle);
}

size_t read_block(Machine& machine, int handle, std::span<uint8_t> buffer) {
    return machine.dos_files.read_block(handle, buffer);
}

uint64_t file_size(Machine& machine, int handle) {
    return machine.dos_files.size(handle);
}

void close_file(Machine& machine, int handle) {
    machine.dos_files.close(handle);
}

}  // namespace pc::dos
