#include "files/file_set.hpp"

#include <unistd.h>

#include <cerrno>
#include <deque>
#include <optional>
#include <string>
#include <system_error>

#include "errors/errors.hpp"
#include "files/atomic_file.hpp"
#include "files/quoted_text.hpp"

namespace files {

namespace {

constexpr int MAX_BACKUP_ATTEMPTS = 1000;

// A file about to be replaced, kept under a second name until the whole set
// is in place.
struct Replaced {
    std::filesystem::path path;
    std::optional<std::string> backup;  // none: there was no file before
};

std::optional<std::string> keep_old_file(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    if (!std::filesystem::exists(status)) return std::nullopt;
    if (std::filesystem::is_directory(status)) {
        throw errors::OutputError("cannot write " + path.string() + ": it is a directory");
    }
    // A second name of its own, never one that is taken already.
    const std::string stem =
        (path.parent_path() / ("." + path.filename().string() + ".old.")).string();
    for (int attempt = 0;; ++attempt) {
        std::string backup = stem + std::to_string(::getpid()) + "." + std::to_string(attempt);
        if (::link(path.c_str(), backup.c_str()) == 0) return backup;
        // Where files cannot have two names (FAT, some network shares) the
        // old file moves aside instead, for the moment the new one takes
        // its place.
        if ((errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK) &&
            ::access(backup.c_str(), F_OK) != 0 && ::rename(path.c_str(), backup.c_str()) == 0) {
            return backup;
        }
        if (errno != EEXIST || attempt >= MAX_BACKUP_ATTEMPTS) {
            throw errors::OutputError("cannot write " + path.string() +
                                      ": cannot keep the old file: " + errors::errno_text(errno));
        }
    }
}

// Puts every replaced file back as it was.
void roll_back(const std::vector<Replaced>& replaced) {
    for (auto it = replaced.rbegin(); it != replaced.rend(); ++it) {
        if (it->backup) {
            ::rename(it->backup->c_str(), it->path.c_str());
        } else {
            ::unlink(it->path.c_str());
        }
    }
}

}  // namespace

void write_files_atomically(const std::vector<OutputFile>& files) {
    std::deque<AtomicFile> outputs;
    for (const auto& file : files) {
        const auto parent = file.path.parent_path();
        if (!parent.empty()) {
            std::error_code error;
            std::filesystem::create_directories(parent, error);
            if (error) {
                throw errors::OutputError(quoted_text(file.path.string()) +
                                          ": cannot create its directory: " + error.message());
            }
        }
        AtomicFile& output = outputs.emplace_back(file.path);
        output.write(file.bytes);
        output.finish_writing();
    }
    std::vector<Replaced> replaced;
    for (AtomicFile& output : outputs) {
        std::optional<std::string> backup;
        try {
            backup = keep_old_file(output.path());
            output.publish();
        } catch (const errors::OutputError&) {
            // This file is still the old one; those before it move back.
            if (backup) ::unlink(backup->c_str());
            roll_back(replaced);
            throw;
        }
        replaced.push_back({output.path(), std::move(backup)});
    }
    for (const Replaced& file : replaced) {
        if (file.backup) ::unlink(file.backup->c_str());
    }
}

void write_file_atomically(const std::filesystem::path& path, const Bytes& bytes) {
    write_files_atomically({OutputFile{path, bytes}});
}

}  // namespace files
