// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// A recording as numbered PNG pictures, one a frame: "frame%04d.png".
//
// All or nothing, like every other output: the pictures are written into a
// hidden directory beside them (".frame.png.XXXXXX" for "frame%04d.png")
// and move to their names only at finish(), each old picture under such a
// name kept until then; a recording that fails or is abandoned removes the
// hidden directory and leaves the old pictures as they were.
//
// In place (for a sequence too large to hold twice), each picture takes its
// name as soon as it is written, replacing an old one of that number; a
// recording that fails or is abandoned leaves the pictures written so far,
// and the old ones from its last number on.
#pragma once

#include <filesystem>
#include <memory>

#include "picture/picture_scale.hpp"
#include "record/frame_writer.hpp"
#include "record/number_pattern.hpp"

namespace record {

enum class SequencePlace { Hidden, InPlace };

std::unique_ptr<FrameWriter> open_png_sequence_writer(std::filesystem::path directory,
                                                      NumberPattern pattern, picture::Scale scale,
                                                      SequencePlace place = SequencePlace::Hidden);

}  // namespace record
