// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Chooses the recorder for an output name.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "picture/picture_scale.hpp"
#include "record/frame_rate.hpp"
#include "record/frame_writer.hpp"
#include "record/record_preset.hpp"

namespace record {

struct RecordFormat {
    // PNG, GIF, Y4M and video; the GIF's default is 640x480, Y4M's and
    // video's 2x2 (a 4:2:0 colour sample for every pixel), PNG's 1x1.
    std::optional<picture::Scale> scale{};
    std::optional<double> fps{};  // GIF (default every second frame) and video
    std::optional<int> crf{};     // video only: constant rate factor, 0 lossless
    // With fps: video blends by default, a GIF only drops.
    std::optional<Resample> resample{};
    // Video only; the options above override the preset's.
    std::optional<Preset> preset{};
    // PNG sequences only: each picture takes its name at once instead of all
    // at the end (record/png_sequence_writer.hpp).
    bool in_place = false;
};

// The output named `out`: "-" (YUV4MPEG2 on standard output), *.mp4,
// *.webm, *.mkv, *.y4m, *.gif, *.raw, or a PNG sequence "name%04d.png". Throws errors::InputError
// for names and options that do not fit, errors::OutputError when the file cannot be made.
std::unique_ptr<FrameWriter> open_frame_writer(const std::string& out, const RecordFormat& format);

}  // namespace record
