// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Animated GIFs of the demo: frames kept at a chosen rate (GifTiming), each
// held back until the next tells how long it stays, only the changed
// rectangle stored (its unchanged pixels transparent where a colour is
// free for it), looping for ever.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "picture/picture_scale.hpp"
#include "record/frame_writer.hpp"
#include "record/gif_timing.hpp"

namespace record {

// Without a scale the GIF is 640x480: 4:3 with square pixels.
std::unique_ptr<FrameWriter> open_gif_writer(const std::filesystem::path& path,
                                             std::optional<picture::Scale> scale, GifTiming timing);

}  // namespace record
