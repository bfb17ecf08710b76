// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "files/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>

#include "errors/errors.hpp"
#include "files/quoted_text.hpp"

namespace files {

namespace {

// What a temporary adds to the file's name: a dot in front and a dot and
// six random characters behind.
constexpr size_t TEMPORARY_EXTRA_BYTES = 8;
constexpr size_t TEMPORARY_RANDOM_BYTES = 6;
constexpr int MAX_NAME_ATTEMPTS = 100;
constexpr long DEFAULT_NAME_MAX = 255;

std::filesystem::path directory_of(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// ".NAME." with NAME cut short where the whole temporary name would be
// longer than the directory allows, so that every name that is valid has a
// valid temporary.
std::string temporary_stem(const std::filesystem::path& path) {
    const std::filesystem::path directory = directory_of(path);
    long name_max = ::pathconf(directory.c_str(), _PC_NAME_MAX);
    if (name_max <= 0) name_max = DEFAULT_NAME_MAX;
    std::string name = path.filename().string();
    const size_t room = static_cast<size_t>(name_max) > TEMPORARY_EXTRA_BYTES
                            ? static_cast<size_t>(name_max) - TEMPORARY_EXTRA_BYTES
                            : 1;
    if (name.size() > room) name.resize(room);
    return (directory / ("." + name + ".")).string();
}

std::string random_characters() {
    static constexpr std::string_view ALPHABET =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // One per thread: pictures are written on several at once.
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, ALPHABET.size() - 1);
    std::string text;
    for (size_t i = 0; i < TEMPORARY_RANDOM_BYTES; ++i) text.push_back(ALPHABET[pick(generator)]);
    return text;
}

// Gives the unnamed file `fd` a temporary name of its own beside `path`;
// false (with errno) when the system cannot.
bool link_unnamed(int fd, const std::filesystem::path& path, std::string& name) {
    const std::string stem = temporary_stem(path);
    const std::string descriptor = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < MAX_NAME_ATTEMPTS; ++attempt) {
        std::string candidate = stem + random_characters();
        if (::linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, candidate.c_str(),
                     AT_SYMLINK_FOLLOW) == 0) {
            name = std::move(candidate);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

// The file systems and kernels that have no unnamed files in a directory.
bool no_unnamed_files(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// An unnamed file is given its name through /proc/self/fd; without /proc it
// could not be named, so the file is then named from the start.
bool unnamed_files_can_be_named() {
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

}  // namespace

AtomicFile::AtomicFile(std::filesystem::path path) : path_(std::move(path)) {
    // An unnamed file in the target's directory: nothing of it can be left
    // behind, whatever ends the program, until it is finished. Open for
    // reading too: a video's muxer reads back what it wrote.
    const bool unnamed = unnamed_files_can_be_named();
    int fd =
        unnamed ? ::open(directory_of(path_).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666) : -1;
    if (fd < 0 && (!unnamed || no_unnamed_files(errno))) {
        std::string name = temporary_stem(path_) + "XXXXXX";
        fd = ::mkstemp(name.data());
        if (fd >= 0) {
            temp_path_ = std::move(name);
            // mkstemp makes the file private; give it the permissions a new file gets.
            const mode_t mask = ::umask(0);
            ::umask(mask);
            ::fchmod(fd, 0666 & ~mask);
        }
    }
    if (fd < 0) fail(errno);
    stream_ = ::fdopen(fd, "wb");
    if (stream_ == nullptr) {
        const int error = errno;
        ::close(fd);
        if (!temp_path_.empty()) ::unlink(temp_path_.c_str());
        fail(error);
    }
}

AtomicFile::~AtomicFile() {
    if (stream_ != nullptr) std::fclose(stream_);
    if (!temp_path_.empty() && (stream_ != nullptr || written_)) ::unlink(temp_path_.c_str());
}

void AtomicFile::fail(int error) const {
    throw errors::OutputError("cannot write " + quoted_text(path_.string()) + ": " +
                              errors::errno_text(error));
}

void AtomicFile::write(std::span<const uint8_t> bytes) {
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size()) {
        fail(errno);
    }
}

void AtomicFile::check() const {
    if (stream_ != nullptr && std::ferror(stream_)) fail(errno);
}

void AtomicFile::finish_writing(Durability durability) {
    check();
    std::FILE* stream = stream_;
    stream_ = nullptr;
    bool done = std::fflush(stream) == 0;
    if (done && durability == Durability::Synced) done = ::fsync(::fileno(stream)) == 0;
    if (done && temp_path_.empty()) done = link_unnamed(::fileno(stream), path_, temp_path_);
    const int error = errno;
    const bool closed = std::fclose(stream) == 0;
    if (!done || !closed) {
        if (!temp_path_.empty()) ::unlink(temp_path_.c_str());
        fail(done ? errno : error);
    }
    written_ = true;
}

void AtomicFile::publish() {
    if (::rename(temp_path_.c_str(), path_.c_str()) != 0) fail(errno);
    written_ = false;
}

}  // namespace files
