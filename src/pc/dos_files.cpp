// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The DOS file table: binary files of a directory, found by name without
// regard to ASCII case as DOS's file system finds them, and read byte by
// byte through a buffer of their own.
//
// The table has a fixed number of handles, each with its buffer, so that
// reading allocates nothing; only plain names in the given directory can be
// opened, never a path. The machine has the demo's table; a look-up that
// only reads files the way the demo reads them has a table of its own.
#include "pc/dos_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>

namespace pc::dos {
namespace {

// DOS hands out 0-4 to the standard devices; files get the handles above.
constexpr int FIRST_FILE_HANDLE = 5;

char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    }
    return true;
}

// A name that can only mean a file of the current directory itself.
bool plain_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

bool names_regular_file(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// The file of `directory` that `name` refers to: the exact name if there is
// such a file, else the first (in byte order) whose name differs only in case.
std::filesystem::path find_file(const std::filesystem::path& directory, std::string_view name) {
    const std::filesystem::path exact = directory / std::string(name);
    if (names_regular_file(exact)) return exact;
    std::filesystem::path found;
    std::error_code error;
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        const std::string candidate = it->path().filename().string();
        if (!equal_ignoring_case(candidate, name) || !names_regular_file(it->path())) continue;
        if (found.empty() || candidate < found.filename().string()) found = it->path();
    }
    return found;
}

}  // namespace

int FileTable::open(const std::filesystem::path& directory, std::string_view name) {
    if (!plain_name(name)) return NO_FILE;
    OpenFile* free_slot = nullptr;
    for (OpenFile& file : files_) {
        if (file.fd < 0) {
            free_slot = &file;
            break;
        }
    }
    if (free_slot == nullptr) return NO_FILE;
    const std::filesystem::path path = find_file(directory, name);
    if (path.empty()) return NO_FILE;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return NO_FILE;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return NO_FILE;
    }
    free_slot->fd = fd;
    free_slot->file_offset = 0;
    free_slot->position = 0;
    free_slot->length = 0;
    free_slot->at_end = false;
    return FIRST_FILE_HANDLE + static_cast<int>(free_slot - files_.data());
}

int16_t FileTable::read_byte(int handle) {
    OpenFile* file = file_for(handle);
    if (file == nullptr) return -1;
    if (file->position == file->length) {
        if (file->at_end) return -1;
        const ssize_t got = read_at(*file, file->buffer.data(), file->buffer.size());
        if (got <= 0) {
            file->at_end = true;
            return -1;
        }
        file->position = 0;
        file->length = static_cast<size_t>(got);
    }
    return file->buffer[file->position++];
}

size_t FileTable::read_block(int handle, std::span<uint8_t> buffer) {
    OpenFile* file = file_for(handle);
    if (file == nullptr) return 0;
    size_t got = std::min(buffer.size(), file->length - file->position);
    std::copy_n(file->buffer.begin() + static_cast<std::ptrdiff_t>(file->position), got,
                buffer.begin());
    file->position += got;
    while (got < buffer.size() && !file->at_end) {
        const ssize_t more = read_at(*file, buffer.data() + got, buffer.size() - got);
        if (more <= 0) {
            file->at_end = true;
            break;
        }
        got += static_cast<size_t>(more);
    }
    return got;
}

uint64_t FileTable::size(int handle) {
    const OpenFile* file = file_for(handle);
    struct stat info {};
    if (file == nullptr || ::fstat(file->fd, &info) != 0) return 0;
    return static_cast<uint64_t>(info.st_size);
}

void FileTable::close(int handle) {
    OpenFile* file = file_for(handle);
    if (file == nullptr) return;
    ::close(file->fd);
    file->fd = -1;
    file->file_offset = 0;
    file->position = file->length = 0;
    file->at_end = false;
}

void FileTable::reset() {
    for (int slot = 0; slot < MAX_OPEN_FILES; ++slot) close(FIRST_FILE_HANDLE + slot);
}

FileTable::FileTable(const FileTable& other) : files_(other.files_) {
    for (OpenFile& file : files_) {
        if (file.fd >= 0) file.fd = ::fcntl(file.fd, F_DUPFD_CLOEXEC, 0);
        // A descriptor that cannot be had again reads as the end of the file.
        if (file.fd < 0) file = OpenFile{};
    }
}

FileTable& FileTable::operator=(const FileTable& other) {
    if (this == &other) return *this;
    FileTable copy(other);
    reset();
    files_ = copy.files_;
    for (OpenFile& file : copy.files_) file.fd = -1;  // now ours
    return *this;
}

ssize_t FileTable::read_at(OpenFile& file, uint8_t* into, size_t bytes) {
    ssize_t got = 0;
    do {
        got = ::pread(file.fd, into, bytes, static_cast<off_t>(file.file_offset));
    } while (got < 0 && errno == EINTR);
    if (got > 0) file.file_offset += static_cast<uint64_t>(got);
    return got;
}

FileTable::OpenFile* FileTable::file_for(int handle) {
    const int slot = handle - FIRST_FILE_HANDLE;
    if (slot < 0 || slot >= MAX_OPEN_FILES || files_[static_cast<size_t>(slot)].fd < 0) {
        return nullptr;
    }
    return &files_[static_cast<size_t>(slot)];
}

}  // namespace pc::dos
