// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// YUV4MPEG2 video: studio-range BT.601 with 4:2:0 chroma, the demo's exact
// frame rate and the shape of its (enlarged) pixels in the stream header.
// Recordings enlarge it 2x2 by default (open_frame_writer), so that every
// pixel of the demo has a colour sample of its own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "picture/picture_scale.hpp"
#include "record/frame_writer.hpp"

namespace record {

// Nullopt: standard output. `scale` enlarges the picture by whole factors.
std::unique_ptr<FrameWriter> open_y4m_writer(const std::optional<std::filesystem::path>& path,
                                             picture::Scale scale = {});

// The bytes of one frame in the stream at `scale`: its FRAME line, the luma
// plane and the two 4:2:0 chroma planes.
uintmax_t y4m_frame_bytes(picture::Scale scale);

}  // namespace record
