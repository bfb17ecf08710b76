// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "files/file_set.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "errors/errors.hpp"
#include "files/atomic_file.hpp"
#include "files/file_descriptor.hpp"
#include "files/quoted_text.hpp"

namespace files {

namespace {

constexpr int MAX_BACKUP_ATTEMPTS = 1000;
constexpr long DEFAULT_NAME_MAX = 255;

[[noreturn]] void cannot_keep(const std::filesystem::path& path, int error) {
    throw errors::OutputError("cannot write " + quoted_text(path.string()) +
                              ": cannot keep the old file: " + errors::errno_text(error));
}

// A file about to be replaced, kept under a second name until the whole set
// is in place. Both names are held by the directory they were made in, not
// by a path: a later file of the set may replace a link on that path.
struct Replaced {
    std::shared_ptr<FileDescriptor> directory;
    std::string name;
    std::optional<std::string> backup;  // none: there was no file before
    bool moved_aside = false;           // the backup is the old file itself, not a second name
};

std::shared_ptr<FileDescriptor> open_directory(const std::filesystem::path& path) {
    const std::filesystem::path directory =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    auto fd = std::make_shared<FileDescriptor>(
        ::open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!fd->valid()) cannot_keep(path, errno);
    return fd;
}

// Keeps the file now under `path` (if any) under a second name beside it.
Replaced keep_old_file(const std::filesystem::path& path) {
    Replaced replaced{open_directory(path), path.filename().string(), std::nullopt};
    const int directory = replaced.directory->get();
    struct stat status {};
    if (::fstatat(directory, replaced.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return replaced;
        cannot_keep(path, errno);
    }
    if (S_ISDIR(status.st_mode)) {
        throw errors::OutputError("cannot write " + quoted_text(path.string()) +
                                  ": it is a directory");
    }
    // A second name of its own, never one that is taken already, and never
    // longer than the directory allows (the file's name is cut short for it).
    long name_max = ::fpathconf(directory, _PC_NAME_MAX);
    if (name_max <= 0) name_max = DEFAULT_NAME_MAX;
    for (int attempt = 0;; ++attempt) {
        const std::string suffix =
            ".old." + std::to_string(::getpid()) + "." + std::to_string(attempt);
        const size_t room = static_cast<size_t>(name_max) - 1 - suffix.size();
        std::string backup = "." + replaced.name.substr(0, room) + suffix;
        if (::linkat(directory, replaced.name.c_str(), directory, backup.c_str(), 0) == 0) {
            replaced.backup = std::move(backup);
            return replaced;
        }
        // Where files cannot have two names (FAT, some network shares) the
        // old file moves aside instead, for the moment the new one takes
        // its place.
        if ((errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK) &&
            ::faccessat(directory, backup.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) != 0 &&
            ::renameat(directory, replaced.name.c_str(), directory, backup.c_str()) == 0) {
            replaced.backup = std::move(backup);
            replaced.moved_aside = true;
            return replaced;
        }
        if (errno != EEXIST || attempt >= MAX_BACKUP_ATTEMPTS) cannot_keep(path, errno);
    }
}

void remove_backup(const Replaced& file) {
    if (file.backup) ::unlinkat(file.directory->get(), file.backup->c_str(), 0);
}

// Puts every replaced file back as it was.
void roll_back(const std::vector<Replaced>& replaced) {
    for (auto it = replaced.rbegin(); it != replaced.rend(); ++it) {
        const int directory = it->directory->get();
        if (it->backup) {
            ::renameat(directory, it->backup->c_str(), directory, it->name.c_str());
        } else {
            ::unlinkat(directory, it->name.c_str(), 0);
        }
    }
}

// The directories the set had to make, removed again (when empty) unless
// the set took its place.
class MadeDirectories {
  public:
    MadeDirectories() = default;
    ~MadeDirectories() {
        if (kept_) return;
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) ::rmdir(it->c_str());
    }
    MadeDirectories(const MadeDirectories&) = delete;
    MadeDirectories& operator=(const MadeDirectories&) = delete;

    void make(const std::filesystem::path& file) {
        const std::filesystem::path parent = file.parent_path();
        if (parent.empty()) return;
        std::vector<std::filesystem::path> missing;
        std::error_code error;
        for (std::filesystem::path at = parent; !at.empty() && !std::filesystem::exists(at, error);
             at = at.parent_path()) {
            missing.push_back(at);
            if (at == at.parent_path()) break;
        }
        std::filesystem::create_directories(parent, error);
        if (error) {
            throw errors::OutputError(quoted_text(file.string()) +
                                      ": cannot create its directory: " + error.message());
        }
        made_.insert(made_.end(), missing.rbegin(), missing.rend());
    }
    void keep() { kept_ = true; }

  private:
    std::vector<std::filesystem::path> made_;  // outermost first
    bool kept_ = false;
};

}  // namespace

void write_files_atomically(const std::vector<OutputFile>& files) {
    // Declared first, so that it goes last: after the temporaries in them.
    MadeDirectories directories;
    std::deque<AtomicFile> outputs;
    for (const auto& file : files) {
        directories.make(file.path);
        AtomicFile& output = outputs.emplace_back(file.path);
        output.write(file.bytes);
        output.finish_writing();
    }
    std::vector<Replaced> replaced;
    for (AtomicFile& output : outputs) {
        std::optional<Replaced> kept;
        try {
            kept = keep_old_file(output.path());
            output.publish();
        } catch (const errors::OutputError&) {
            // This file is still the old one (or goes back to its name);
            // those before it move back.
            if (kept && kept->moved_aside) {
                roll_back({*kept});
            } else if (kept) {
                remove_backup(*kept);
            }
            roll_back(replaced);
            throw;
        }
        replaced.push_back(std::move(*kept));
    }
    for (const Replaced& file : replaced) remove_backup(file);
    directories.keep();
}

std::vector<FilesOfSize> file_sizes(const std::vector<OutputFile>& files) {
    std::vector<FilesOfSize> sizes;
    sizes.reserve(files.size());
    for (const OutputFile& file : files) sizes.push_back({file.bytes.size(), 1});
    return sizes;
}

void write_file_atomically(const std::filesystem::path& path, const Bytes& bytes) {
    write_files_atomically({OutputFile{path, bytes}});
}

}  // namespace files
