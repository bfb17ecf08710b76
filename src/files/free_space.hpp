// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Whether an output can fit before it is begun: a recording of a known size
// that cannot fit would otherwise fill the disk for minutes, starving every
// other program, before it failed. The room is what an unprivileged user may
// still use on the file system the output goes to.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace files {

struct FreeSpace {
    uintmax_t available_bytes = 0;
    uintmax_t block_bytes = 1;  // what a file's size is rounded up to on the disk
};

// The file system of `path`, or of its nearest ancestor that exists; nullopt
// where the system cannot tell.
std::optional<FreeSpace> free_space(const std::filesystem::path& path);

// `count` files of `bytes` each.
struct FilesOfSize {
    uintmax_t bytes = 0;
    uintmax_t count = 1;
};

// What such files take on a disk of `block_bytes` blocks.
uintmax_t bytes_on_disk(std::span<const FilesOfSize> files, uintmax_t block_bytes);

// Throws Failure(STATUS_FAILED) naming `path` when the files (each rounded up
// to whole blocks) do not fit into the room left where `path` goes:
// "cannot write "x.raw": it needs 1.1 TB but its file system has 20.5 GB
// free (--force tries anyway)". Silent where the room cannot be told.
void require_free_space(const std::filesystem::path& path, std::span<const FilesOfSize> files);

// "1.1 TB", "512 bytes": a size to read at a glance, in powers of 1000.
std::string size_text(uintmax_t bytes);

}  // namespace files
