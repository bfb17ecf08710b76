/*
 * Reads input files whole and writes sets of output files, reporting failures as InputError or
 * OutputError with the path in front. Writing makes two passes over a set: the first fills and
 * checks every temporary file, the second commits them in the same order. A scratch directory
 * lives exactly as long as its object.
 */
#include "tools/tool_files.hpp"

#include "host/image_writers.hpp"

#include <stdlib.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <system_error>

namespace tools {

namespace {

std::string describe_errno() {
    return std::strerror(errno);
}

}  // namespace

Bytes read_file_bytes(const std::filesystem::path& path) {
    std::error_code error;
    // Opening a directory can succeed on POSIX and fail only on reading, so it is tested first. A
    // missing path gives false here and is reported by the open below.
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
    // Each file is written and flushed in full under a temporary name before
    // any of them takes its final name; the temporaries of a failed set go
    // with their AtomicFile.
    std::deque<host::AtomicFile> outputs;
    try {
        for (const auto& file : files) {
            const auto parent = file.path.parent_path();
            // A bare file name has an empty parent, which stands for the current directory and
            // needs no creating.
            if (!parent.empty()) {
                std::error_code error;
                std::filesystem::create_directories(parent, error);
                if (error) {
                    throw OutputError(file.path.string() +
                                      ": cannot create its directory: " + error.message());
                }
            }
            // A deque grows at its end without moving its elements, so each AtomicFile stays where
            // it was built.
            host::AtomicFile& output = outputs.emplace_back(file.path);
            output.write(file.bytes);
            // Pushes buffered bytes out before check(), so that a full disk can show up while no
            // file has been committed.
            std::fflush(output.stream());
            output.check();
        }
        for (host::AtomicFile& output : outputs) output.commit();
    } catch (const host::WriteError& error) {
        throw OutputError(error.what());
    }
}

void write_file_atomically(const std::filesystem::path& path, const Bytes& bytes) {
    write_files_atomically({OutputFile{path, bytes}});
}

ScratchDirectory::ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zeptool-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so pattern holds the real directory name afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw OutputError(pattern + ": cannot make a scratch directory: " + describe_errno());
    }
    path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    // The error_code form does not throw a filesystem_error, which would end the program if it
    // left a destructor.
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace tools
