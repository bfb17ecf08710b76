// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The entry point of zep's video module (zep_video.so, the files of
// src/record/video), shared by the module and by zep_record, which loads it
// on the first video file (record/video_writer.hpp): FFmpeg's libraries are
// linked by the module alone, so that no other command loads them.
//
// The module holds no state of the program's: it takes the options already
// checked and the pictures, and writes the file. Its name carries the
// version of this interface (a module of another version is refused).
#pragma once

#include <filesystem>
#include <memory>

#include "record/frame_rate.hpp"
#include "record/frame_writer.hpp"
#include "record/video_writer.hpp"

namespace record {

// What the video writer is asked for, checked by open_video_writer.
struct VideoRequest {
    std::filesystem::path path;
    VideoFormat format = VideoFormat::Mp4;
    VideoOptions options;
    FrameRate frame_rate;
    int crf = 0;  // resolved: the format's default when none was given
};

}  // namespace record

extern "C" {
// Opens the video file of `request` into `writer`; throws as
// record::open_video_writer says.
[[gnu::visibility("default")]] void zep_open_video_writer_v1(
    const record::VideoRequest& request, std::unique_ptr<record::FrameWriter>& writer);
}

namespace record {

using OpenVideoWriter = decltype(zep_open_video_writer_v1);
inline constexpr const char* OPEN_VIDEO_WRITER = "zep_open_video_writer_v1";

}  // namespace record
