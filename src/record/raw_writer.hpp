// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Raw recordings: each frame as its 64000 colour indices, one byte a pixel,
// rows top first, frame after frame.
#pragma once

#include <filesystem>
#include <memory>

#include "record/frame_writer.hpp"

namespace record {

std::unique_ptr<FrameWriter> open_raw_writer(const std::filesystem::path& path);

}  // namespace record
