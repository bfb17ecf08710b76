// Chooses the recorder for an output name.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "picture/picture_scale.hpp"
#include "record/frame_writer.hpp"

namespace record {

struct RecordFormat {
    std::optional<picture::Scale> scale{};  // PNG, GIF, Y4M; the GIF's default is 640x480
    std::optional<double> fps{};            // GIF (default every second frame) and video
    std::optional<int> crf{};               // video only: constant rate factor, 0 lossless
};

// The output named `out`: "-" (YUV4MPEG2 on standard output), *.mp4,
// *.webm, *.mkv, *.y4m, *.gif, *.raw, or a PNG sequence "name%04d.png". Throws errors::InputError
// for names and options that do not fit, errors::OutputError when the file cannot be made.
std::unique_ptr<FrameWriter> open_frame_writer(const std::string& out, const RecordFormat& format);

}  // namespace record
