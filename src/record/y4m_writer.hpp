// YUV4MPEG2 video: studio-range BT.601 with 4:2:0 chroma, the demo's exact
// frame rate and the shape of its (enlarged) pixels in the stream header.
// Recordings enlarge it 2x2 by default (open_frame_writer), so that every
// pixel of the demo has a colour sample of its own.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "picture/picture_scale.hpp"
#include "record/frame_writer.hpp"

namespace record {

// Nullopt: standard output. `scale` enlarges the picture by whole factors.
std::unique_ptr<FrameWriter> open_y4m_writer(const std::optional<std::filesystem::path>& path,
                                             picture::Scale scale = {});

}  // namespace record
