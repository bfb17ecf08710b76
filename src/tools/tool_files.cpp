#include "tools/tool_files.hpp"

#include <stdlib.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace tools {

namespace {

std::string describe_errno() {
    return std::strerror(errno);
}

// A name beside the target that no other zeptool run will pick at the same
// moment: the process id keeps two concurrent builds apart.
std::filesystem::path temporary_name(const std::filesystem::path& path) {
    std::filesystem::path temporary = path;
    temporary += ".tmp" + std::to_string(::getpid());
    return temporary;
}

void write_one(const std::filesystem::path& target, const std::filesystem::path& temporary,
               const Bytes& bytes) {
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        throw OutputError(target.string() + ": cannot write: " + describe_errno());
    }
    const size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), file);
    const bool flushed = std::fflush(file) == 0;
    const int saved_errno = errno;
    const bool closed = std::fclose(file) == 0;
    if (written != bytes.size() || !flushed || !closed) {
        errno = saved_errno != 0 ? saved_errno : errno;
        const std::string reason = describe_errno();
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw OutputError(target.string() + ": cannot write: " + reason);
    }
}

}  // namespace

Bytes read_file_bytes(const std::filesystem::path& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        throw InputError(path.string() + ": is a directory, not a file");
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        throw InputError(path.string() + ": cannot read: " + describe_errno());
    }
    Bytes bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (stream.bad()) throw InputError(path.string() + ": cannot read: input error");
    return bytes;
}

void write_files_atomically(const std::vector<OutputFile>& files) {
    std::vector<std::filesystem::path> temporaries;
    const auto discard_temporaries = [&temporaries] {
        for (const auto& temporary : temporaries) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
        }
    };
    try {
        for (const auto& file : files) {
            const auto parent = file.path.parent_path();
            if (!parent.empty()) {
                std::error_code error;
                std::filesystem::create_directories(parent, error);
                if (error) {
                    throw OutputError(file.path.string() +
                                      ": cannot create its directory: " + error.message());
                }
            }
            const auto temporary = temporary_name(file.path);
            write_one(file.path, temporary, file.bytes);
            temporaries.push_back(temporary);
        }
        for (size_t i = 0; i < files.size(); ++i) {
            std::error_code error;
            std::filesystem::rename(temporaries[i], files[i].path, error);
            if (error) {
                throw OutputError(files[i].path.string() + ": cannot write: " + error.message());
            }
        }
    } catch (...) {
        discard_temporaries();
        throw;
    }
}

void write_file_atomically(const std::filesystem::path& path, const Bytes& bytes) {
    write_files_atomically({OutputFile{path, bytes}});
}

ScratchDirectory::ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zeptool-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw OutputError(pattern + ": cannot make a scratch directory: " + describe_errno());
    }
    path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace tools
