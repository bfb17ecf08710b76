// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "record/output_stream.hpp"

#include <cerrno>
#include <system_error>

#include "errors/errors.hpp"
#include "files/quoted_text.hpp"

namespace record {

namespace {

// An existing file other than a regular one (or a link to one).
bool written_directly(const std::filesystem::path& path) {
    // A path that is missing, cannot be looked up or is a directory gives false here, so the
    // constructor hands it to AtomicFile and any error comes from there.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
           !std::filesystem::is_directory(status);
}

}  // namespace

OutputStream::OutputStream(const std::filesystem::path& path) {
    if (!written_directly(path)) {
        file_.emplace(path);
        return;
    }
    // The path and the ownership flag are set before fopen() because fail() builds its message
    // from them through name(). When it throws here, no destructor runs, but no stream is open
    // either.
    direct_path_ = path;
    owns_direct_ = true;
    direct_ = std::fopen(path.c_str(), "wb");
    if (direct_ == nullptr) fail(errno);
}

OutputStream::OutputStream() : direct_(stdout) {}

// Closes only a direct stream that finish() has not closed already; standard output is never
// owned, so it stays open for the rest of the program.
OutputStream::~OutputStream() {
    if (owns_direct_ && direct_ != nullptr) std::fclose(direct_);
}

std::FILE* OutputStream::stream() const {
    return file_ ? file_->stream() : direct_;
}

std::string OutputStream::name() const {
    if (file_) return file_->path().string();
    return owns_direct_ ? direct_path_.string() : std::string("standard output");
}

void OutputStream::fail(int error) const {
    const std::string what =
        owns_direct_ || file_ ? files::quoted_text(name()) : std::string("to standard output");
    throw errors::OutputError("cannot write " + what + ": " + errors::errno_text(error));
}

void OutputStream::write(std::span<const uint8_t> bytes) {
    if (file_) {
        file_->write(bytes);
        return;
    }
    // An empty span may have a null data pointer, so it never reaches fwrite(). A short count
    // means an error, but stdio buffers, so a full device may show up only at the flush in
    // finish().
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), direct_) != bytes.size()) {
        fail(errno);
    }
}

void OutputStream::check() const {
    if (file_) {
        file_->check();
    } else if (std::ferror(direct_)) {
        fail(errno);
    }
}

void OutputStream::finish() {
    if (file_) {
        file_->commit();
        return;
    }
    if (std::fflush(direct_) != 0) fail(errno);
    if (owns_direct_) {
        // fclose() gives up the stream even when it fails, so the pointer is cleared before the
        // result is looked at; otherwise the destructor would close it a second time.
        const bool closed = std::fclose(direct_) == 0;
        direct_ = nullptr;
        owns_direct_ = false;
        if (!closed) fail(errno);
    }
}

}  // namespace record
