// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "files/free_space.hpp"

#include <sys/statvfs.h>

#include <array>
#include <cstdio>
#include <string>
#include <system_error>

#include "errors/errors.hpp"
#include "files/quoted_text.hpp"

namespace files {

namespace {

// Checks whether planned files fit before they are written: require_free_space asks free_space for
// the room and block size, has bytes_on_disk round the files up to those blocks, and throws when
// the sum is larger. The output itself may not exist yet, so the query climbs from its path to an
// ancestor that does, or falls back to ".". No space is reserved, so a later write can still fail.
std::filesystem::path nearest_existing(std::filesystem::path path) {
    if (path.empty()) path = ".";
    std::error_code error;
    while (!std::filesystem::exists(path, error)) {
        if (!path.has_parent_path() || path.parent_path() == path) return ".";
        path = path.parent_path();
    }
    return path;
}

}  // namespace

std::optional<FreeSpace> free_space(const std::filesystem::path& path) {
    struct statvfs status {};
    if (::statvfs(nearest_existing(path).c_str(), &status) != 0) return std::nullopt;
    FreeSpace space;
    space.block_bytes = status.f_frsize != 0 ? status.f_frsize : status.f_bsize;
    // bytes_on_disk divides by this, so it must not stay zero.
    if (space.block_bytes == 0) space.block_bytes = 1;
    space.available_bytes = static_cast<uintmax_t>(status.f_bavail) * space.block_bytes;
    return space;
}

uintmax_t bytes_on_disk(std::span<const FilesOfSize> files, uintmax_t block_bytes) {
    uintmax_t total = 0;
    for (const FilesOfSize& file : files) {
        // Rounds each file up before multiplying by the count: with 4096-byte blocks, 5000 bytes
        // take 8192, and three such files 24576. An empty file counts as 0.
        total += (file.bytes + block_bytes - 1) / block_bytes * block_bytes * file.count;
    }
    return total;
}

void require_free_space(const std::filesystem::path& path, std::span<const FilesOfSize> files) {
    const std::optional<FreeSpace> space = free_space(path);
    if (!space) return;
    const uintmax_t needed = bytes_on_disk(files, space->block_bytes);
    if (needed <= space->available_bytes) return;
    throw errors::Failure(errors::STATUS_FAILED,
                          "cannot write " + quoted_text(path.string()) + ": it needs " +
                              size_text(needed) + " but its file system has " +
                              size_text(space->available_bytes) + " free (--force tries anyway)");
}

std::string size_text(uintmax_t bytes) {
    static constexpr std::array<const char*, 6> UNITS = {"kB", "MB", "GB", "TB", "PB", "EB"};
    if (bytes < 1000) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    double value = static_cast<double>(bytes) / 1000;
    size_t unit = 0;
    // The limit is 999.95 rather than 1000 because one decimal would round such a value up to
    // "1000.0"; 999960 bytes thus reads "1.0 MB", not "1000.0 kB".
    while (value >= 999.95 && unit + 1 < UNITS.size()) {
        value /= 1000;
        ++unit;
    }
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.1f %s", value, UNITS[unit]);
    return text.data();
}

}  // namespace files
