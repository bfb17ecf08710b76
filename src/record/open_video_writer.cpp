// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Video files through zep's video module (record/video/video_module.hpp):
// the name and the options are checked here, so that a refusal needs no
// FFmpeg, and the module, with FFmpeg's libraries, is loaded on the first
// video file and kept for the rest of the run.
#include <string>

#include "errors/errors.hpp"
#include "files/file_extension.hpp"
#include "files/quoted_text.hpp"
#include "modules/loadable_module.hpp"
#include "record/video/video_module.hpp"
#include "record/video_writer.hpp"

namespace record {

namespace {

namespace fs = std::filesystem;

constexpr int64_t MAX_VIDEO_THOUSANDTHS = static_cast<int64_t>(MAX_VIDEO_FPS) * FPS_UNITS;
constexpr int MAX_CRF_H264 = 51;
constexpr int MAX_CRF_VP9 = 63;

// The CRF each format takes (video_writer.hpp says why the defaults).
struct CrfRange {
    int default_crf;
    int max_crf;
    const char* what;  // for messages
};

CrfRange crf_range(VideoFormat format) {
    switch (format) {
        case VideoFormat::Mp4:
            return {10, MAX_CRF_H264, "MP4"};
        case VideoFormat::WebM:
            return {0, MAX_CRF_VP9, "WebM"};
        case VideoFormat::Matroska:
            return {0, MAX_CRF_H264, "Matroska"};
    }
    return {};
}

void check_size(const VideoOptions& options) {
    if (options.size) {
        const FrameSize size = *options.size;
        if (size.width < 2 || size.height < 2 || size.width % 2 != 0 || size.height % 2 != 0 ||
            size.width > pc::SCREEN_WIDTH * picture::MAX_SCALE ||
            size.height > pc::SCREEN_HEIGHT * picture::MAX_SCALE) {
            throw errors::InputError("a video's frame size must be even and at most " +
                                     std::to_string(pc::SCREEN_WIDTH * picture::MAX_SCALE) + "x" +
                                     std::to_string(pc::SCREEN_HEIGHT * picture::MAX_SCALE));
        }
        return;
    }
    for (const int factor : {options.scale.x, options.scale.y}) {
        if (factor < 1 || factor > picture::MAX_SCALE) {
            throw errors::InputError("--scale factors must be whole numbers from 1 to " +
                                     std::to_string(picture::MAX_SCALE));
        }
    }
}

constexpr modules::ModuleInfo VIDEO_MODULE{"zep_video.so", "video files (MP4, WebM, MKV)",
                                           "install FFmpeg's libraries (" ZEP_LIBAV_PACKAGES
                                           ") or zep anew"};

// The module's entry point, the module loaded on the first call. Its code
// stays for the rest of the run: the writers it makes run it.
OpenVideoWriter* video_module_entry() {
    static const modules::LoadableModule module(VIDEO_MODULE);
    static OpenVideoWriter* const open = module.function<OpenVideoWriter>(OPEN_VIDEO_WRITER);
    return open;
}

}  // namespace

std::optional<VideoFormat> video_format(const fs::path& path) {
    const std::string extension = files::lowercase_extension(path);
    if (extension == ".mp4") return VideoFormat::Mp4;
    if (extension == ".webm") return VideoFormat::WebM;
    if (extension == ".mkv") return VideoFormat::Matroska;
    return std::nullopt;
}

std::unique_ptr<FrameWriter> open_video_writer(const fs::path& path, const VideoOptions& options) {
    const std::optional<VideoFormat> format = video_format(path);
    if (!format) {
        throw errors::InputError("'" + files::quoted_text(path.string()) +
                                 "' is not a video name: name it .mp4, .webm or .mkv");
    }
    const CrfRange range = crf_range(*format);
    check_size(options);
    const int crf = options.crf.value_or(range.default_crf);
    if (crf < 0 || crf > range.max_crf) {
        throw errors::InputError("--crf must be from 0 (lossless) to " +
                                 std::to_string(range.max_crf) + " for " + range.what + " video");
    }
    const FrameRate frame_rate =
        options.fps ? parse_fps(*options.fps, MAX_VIDEO_THOUSANDTHS) : demo_frame_rate();
    std::unique_ptr<FrameWriter> writer;
    video_module_entry()(VideoRequest{path, *format, options, frame_rate, crf}, writer);
    return writer;
}

}  // namespace record
