// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "files/read_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>

#include "errors/errors.hpp"
#include "files/file_descriptor.hpp"
#include "files/quoted_text.hpp"

namespace files {

namespace {

constexpr size_t CHUNK_BYTES = 64 * 1024;

[[noreturn]] void too_long(const std::filesystem::path& path, InputBound bound) {
    throw errors::InputError(quoted_text(path.string()) + ": is longer than the " +
                             std::to_string(bound.max_bytes) + " bytes " + std::string(bound.what) +
                             " can have");
}

[[noreturn]] void unreadable(const std::filesystem::path& path, int error) {
    throw errors::InputError(quoted_text(path.string()) +
                             ": cannot read: " + errors::errno_text(error));
}

}  // namespace

Bytes read_file(const std::filesystem::path& path, InputBound bound) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) unreadable(path, errno);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) unreadable(path, errno);
    if (S_ISDIR(status.st_mode)) {
        throw errors::InputError(quoted_text(path.string()) + ": is a directory, not a file");
    }
    if (S_ISREG(status.st_mode) && static_cast<uintmax_t>(status.st_size) > bound.max_bytes) {
        too_long(path, bound);
    }
    Bytes bytes;
    // One byte more than the bound tells a pipe or device that is too long.
    std::array<uint8_t, CHUNK_BYTES> chunk{};
    for (;;) {
        const size_t room = bound.max_bytes + 1 - bytes.size();
        const ssize_t got = ::read(file.get(), chunk.data(), std::min(chunk.size(), room));
        if (got < 0) {
            if (errno == EINTR) continue;
            unreadable(path, errno);
        }
        if (got == 0) break;
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
        if (bytes.size() > bound.max_bytes) too_long(path, bound);
    }
    return bytes;
}

}  // namespace files
