// A recording as numbered PNG pictures, one a frame: "frame%04d.png".
#pragma once

#include <filesystem>
#include <memory>

#include "picture/picture_scale.hpp"
#include "record/frame_writer.hpp"
#include "record/number_pattern.hpp"

namespace record {

std::unique_ptr<FrameWriter> open_png_sequence_writer(std::filesystem::path directory,
                                                      NumberPattern pattern, picture::Scale scale);

}  // namespace record
