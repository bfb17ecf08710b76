// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "record/video/av_output.hpp"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "errors/errors.hpp"
#include "files/quoted_text.hpp"

namespace record {

namespace {

// Connects FFmpeg's muxer to the recording's output stream through C callbacks that find their
// object in an opaque pointer. Muxed bytes go through write_bytes() into the stdio stream, and the
// muxer may open one second context that reads the same file back with a position of its own. Both
// sides share the one stream, so reads flush it first. After the trailer the caller must call
// flush() and then commit(), or bytes still in the context's buffer never reach the file.
constexpr int IO_BUFFER_BYTES = 1 << 16;

// An AVIOContext over callbacks, with its buffer; null when out of memory.
AVIOContext* make_io(void* opaque, bool writing, int (*read)(void*, uint8_t*, int),
                     int (*write)(void*, uint8_t*, int), int64_t (*seek)(void*, int64_t, int)) {
    auto* buffer = static_cast<unsigned char*>(av_malloc(IO_BUFFER_BYTES));
    if (buffer == nullptr) return nullptr;
    AVIOContext* io =
        avio_alloc_context(buffer, IO_BUFFER_BYTES, writing ? 1 : 0, opaque, read, write, seek);
    // The context takes over the buffer only when it is made; otherwise it is still ours to free.
    if (io == nullptr) av_free(buffer);
    return io;
}

void free_io(AVIOContext* io) {
    if (io == nullptr) return;
    // Freeing a context leaves its buffer alone, and the library may have swapped the buffer
    // since, so the current one is freed through the context.
    av_freep(&io->buffer);
    avio_context_free(&io);
}

int read_bytes(void* opaque, uint8_t* bytes, int size) {
    auto* back = static_cast<AvOutput::ReadBack*>(opaque);
    if (std::fflush(back->stream) != 0) return AVERROR(errno);
    // pread sees only what has left stdio's buffer, hence the flush above. It leaves the
    // descriptor's offset alone, so the muxer's writing position does not move.
    const ssize_t got =
        ::pread(::fileno(back->stream), bytes, static_cast<size_t>(size), back->position);
    if (got < 0) return AVERROR(errno);
    // The library wants the end of the file as an error code, not as a count of 0.
    if (got == 0) return AVERROR_EOF;
    back->position += got;
    return static_cast<int>(got);
}

int64_t seek_read_back(void* opaque, int64_t offset, int whence) {
    auto* back = static_cast<AvOutput::ReadBack*>(opaque);
    struct stat status {};
    if (std::fflush(back->stream) != 0 || ::fstat(::fileno(back->stream), &status) != 0) {
        return AVERROR(errno);
    }
    // AVSEEK_FORCE is only a hint added to the mode and is masked off. Seeking moves the stored
    // position alone: SEEK_END with offset -100 in a file of 1000 bytes gives 900.
    switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return status.st_size;
        case SEEK_SET:
            back->position = offset;
            break;
        case SEEK_CUR:
            back->position += offset;
            break;
        case SEEK_END:
            back->position = status.st_size + offset;
            break;
        default:
            return AVERROR(EINVAL);
    }
    return back->position;
}

}  // namespace

void AvOutput::FreeIo::operator()(AVIOContext* io) const {
    free_io(io);
}

AvOutput::AvOutput(const std::filesystem::path& path) : path_(path), out_(path) {}

AvOutput::~AvOutput() = default;

bool AvOutput::attach(AVFormatContext* format) {
    // Without a seek callback the context counts as not seekable, as a pipe needs.
    io_.reset(make_io(this, true, nullptr, write_bytes, seekable() ? seek_bytes : nullptr));
    if (io_ == nullptr) return false;
    format->pb = io_.get();
    // Tells the library that the context is the caller's, so io_ stays its only owner.
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->opaque = this;
    format->io_open = open_read_back;
    format->io_close2 = close_read_back;
    return true;
}

std::string AvOutput::quoted_name() const {
    return files::quoted_text(path_.string());
}

int AvOutput::flush() {
    avio_flush(io_.get());
    // avio_flush returns nothing; a failed write is kept in the context's error field.
    return io_->error;
}

void AvOutput::commit() {
    // Checked before finish(), so that a file with a failed write is never completed.
    if (write_error_ != 0) fail(write_error_);
    out_.finish();
}

void AvOutput::fail(int error) const {
    throw errors::OutputError("cannot write " + quoted_name() + ": " + std::strerror(error));
}

int AvOutput::write_bytes(void* opaque, uint8_t* bytes, int size) {
    auto* output = static_cast<AvOutput*>(opaque);
    std::FILE* stream = output->out_.stream();
    if (std::fwrite(bytes, 1, static_cast<size_t>(size), stream) == static_cast<size_t>(size)) {
        return size;
    }
    // Later failures keep the first reason. EIO stands in when errno is 0, because a write_error_
    // of 0 means that no write failed.
    if (output->write_error_ == 0) output->write_error_ = errno != 0 ? errno : EIO;
    return AVERROR(output->write_error_);
}

int64_t AvOutput::seek_bytes(void* opaque, int64_t offset, int whence) {
    std::FILE* stream = static_cast<AvOutput*>(opaque)->out_.stream();
    // A question about the size, not a move: the flush makes fstat count the bytes still buffered.
    if (whence == AVSEEK_SIZE) {
        struct stat status {};
        if (std::fflush(stream) != 0 || ::fstat(::fileno(stream), &status) != 0) {
            return AVERROR(errno);
        }
        return status.st_size;
    }
    if (::fseeko(stream, offset, whence & ~AVSEEK_FORCE) != 0) return AVERROR(errno);
    // fseeko returns only 0 or -1, while the library expects the new position.
    return ::ftello(stream);
}

int AvOutput::open_read_back(AVFormatContext* format, AVIOContext** io, const char*, int flags,
                             AVDictionary**) {
    auto* output = static_cast<AvOutput*>(format->opaque);
    // Only reading is offered, and one reader at a time, since read_back_ holds a single position.
    if ((flags & AVIO_FLAG_WRITE) != 0 || !output->seekable() || output->read_back_) {
        return AVERROR(ENOSYS);
    }
    // The new context keeps a pointer into read_back_, which must stay in place until
    // close_read_back() has freed that context.
    output->read_back_.emplace(ReadBack{output->out_.stream()});
    *io = make_io(&*output->read_back_, false, read_bytes, nullptr, seek_read_back);
    if (*io == nullptr) {
        output->read_back_.reset();
        return AVERROR(ENOMEM);
    }
    return 0;
}

int AvOutput::close_read_back(AVFormatContext* format, AVIOContext* io) {
    free_io(io);
    static_cast<AvOutput*>(format->opaque)->read_back_.reset();
    return 0;
}

}  // namespace record
