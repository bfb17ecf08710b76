// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Where a video's muxer writes: the recording's OutputStream (a regular
// file written atomically, a named pipe or a device directly) behind an
// AVIOContext of our own, with the reason of the first failed write kept
// for the muxer's error. MP4's moov atom goes in front only at the end: the
// muxer then reads the file back while moving the frames up, and reads it
// through a second context over the temporary file as written so far.
#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "record/output_stream.hpp"

namespace record {

class AvOutput {
  public:
    // Throws errors::OutputError naming the file when it cannot be made.
    explicit AvOutput(const std::filesystem::path& path);
    ~AvOutput();
    AvOutput(const AvOutput&) = delete;
    AvOutput& operator=(const AvOutput&) = delete;

    // Makes `format` write here (and read back from here); false when out
    // of memory. This object must outlive the muxer.
    bool attach(AVFormatContext* format);
    // Only a file written atomically can be sought in and read back.
    bool seekable() const { return out_.atomic(); }
    // The file as written so far (after flush()).
    std::FILE* stream() const { return out_.stream(); }
    // The file's name as messages quote it.
    std::string quoted_name() const;
    // The reason (errno) of the first failed write, 0 if none.
    int write_error() const { return write_error_; }
    // Writes out the muxer's buffer: 0, or the library's error code.
    int flush();
    // Completes the file; throws errors::OutputError after a failed write.
    void commit();
    [[noreturn]] void fail(int error) const;

    struct ReadBack {
        std::FILE* stream;
        int64_t position = 0;
    };

  private:
    static int write_bytes(void* opaque, uint8_t* bytes, int size);
    static int64_t seek_bytes(void* opaque, int64_t offset, int whence);
    static int open_read_back(AVFormatContext* format, AVIOContext** io, const char* url, int flags,
                              AVDictionary** options);
    static int close_read_back(AVFormatContext* format, AVIOContext* io);

    struct FreeIo {
        void operator()(AVIOContext* io) const;
    };

    std::filesystem::path path_;
    OutputStream out_;
    int write_error_ = 0;
    std::optional<ReadBack> read_back_;
    std::unique_ptr<AVIOContext, FreeIo> io_;
};

}  // namespace record
