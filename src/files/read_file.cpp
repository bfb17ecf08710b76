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

// Reads a whole file up to a bound, or just its start, into memory. Both entry points open the
// file through open_file, which also fills in its status, then loop in read_up_to until the limit
// or the end of the file. The descriptor is closed when they return or throw. Failures of the
// system calls carry errno's reason in the message.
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

// The open file, refused when it is a directory or cannot be looked at.
FileDescriptor open_file(const std::filesystem::path& path, struct stat& status) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) unreadable(path, errno);
    if (::fstat(file.get(), &status) != 0) unreadable(path, errno);
    if (S_ISDIR(status.st_mode)) {
        throw errors::InputError(quoted_text(path.string()) + ": is a directory, not a file");
    }
    return file;
}

// Up to `limit` bytes from the file's start.
Bytes read_up_to(const FileDescriptor& file, const std::filesystem::path& path, size_t limit) {
    Bytes bytes;
    std::array<uint8_t, CHUNK_BYTES> chunk{};
    while (bytes.size() < limit) {
        // Asks for no more than is still missing, so the result cannot exceed the limit: with a
        // limit of 70000, a full chunk of 65536 is followed by a request for 4464. A short read
        // just goes round again.
        const ssize_t got =
            ::read(file.get(), chunk.data(), std::min(chunk.size(), limit - bytes.size()));
        if (got < 0) {
            // A signal came before any data did, so nothing is lost by trying again.
            if (errno == EINTR) continue;
            unreadable(path, errno);
        }
        if (got == 0) break;
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
    }
    return bytes;
}

}  // namespace

Bytes read_file(const std::filesystem::path& path, InputBound bound) {
    struct stat status {};
    const FileDescriptor file = open_file(path, status);
    // st_size is a length to rely on only for regular files; pipes and devices are caught by the
    // count after reading, as is a file that grows in between.
    if (S_ISREG(status.st_mode) && static_cast<uintmax_t>(status.st_size) > bound.max_bytes) {
        too_long(path, bound);
    }
    // One byte more than the bound tells a pipe or device that is too long.
    Bytes bytes = read_up_to(file, path, bound.max_bytes + 1);
    if (bytes.size() > bound.max_bytes) too_long(path, bound);
    return bytes;
}

Bytes read_file_start(const std::filesystem::path& path, size_t max_bytes) {
    struct stat status {};
    const FileDescriptor file = open_file(path, status);
    return read_up_to(file, path, max_bytes);
}

}  // namespace files
