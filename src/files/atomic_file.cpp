#include "files/atomic_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "errors/errors.hpp"
#include "files/quoted_text.hpp"

namespace files {

AtomicFile::AtomicFile(std::filesystem::path path) : path_(std::move(path)) {
    const std::filesystem::path directory =
        path_.has_parent_path() ? path_.parent_path() : std::filesystem::path(".");
    std::string name = (directory / ("." + path_.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(name.data());
    if (fd < 0) fail(errno);
    // mkstemp makes the file private; give it the permissions a new file gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    stream_ = ::fdopen(fd, "wb");
    if (stream_ == nullptr) {
        const int error = errno;
        ::close(fd);
        ::unlink(name.c_str());
        fail(error);
    }
    temp_path_ = std::move(name);
}

AtomicFile::~AtomicFile() {
    if (stream_ != nullptr) std::fclose(stream_);
    if (stream_ != nullptr || written_) ::unlink(temp_path_.c_str());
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
    bool flushed = std::fflush(stream) == 0;
    if (flushed && durability == Durability::Synced) flushed = ::fsync(::fileno(stream)) == 0;
    const int flush_error = errno;
    const bool closed = std::fclose(stream) == 0;
    if (!flushed || !closed) {
        const int error = flushed ? errno : flush_error;
        ::unlink(temp_path_.c_str());
        fail(error);
    }
    written_ = true;
}

void AtomicFile::publish() {
    if (::rename(temp_path_.c_str(), path_.c_str()) != 0) fail(errno);
    written_ = false;
}

}  // namespace files
