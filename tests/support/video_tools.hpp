// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Video files read back by FFmpeg's own tools, for the recorders' tests:
// ffprobe for what the file says, ffmpeg to decode frames to RGB.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "pc/screen_picture.hpp"

namespace testing_support {

// ffprobe and ffmpeg are on the PATH.
bool have_video_tools();

// The first video stream's fields (codec_name, profile, width, height,
// pix_fmt, sample_aspect_ratio, display_aspect_ratio, r_frame_rate,
// nb_read_frames counted by decoding, color_space, color_range,
// color_primaries, color_transfer) as ffprobe prints them.
std::map<std::string, std::string> probe_video(const std::filesystem::path& path);

// Frame `index` decoded to RGB, 3 bytes a pixel; empty when ffmpeg fails.
std::string decode_video_frame(const std::filesystem::path& path, int index);
// Every frame of a 320x200 file decoded to RGB, one after another, 3 bytes a
// pixel, as the file has them (none dropped or repeated); empty when ffmpeg
// fails.
std::string decode_video_frames(const std::filesystem::path& path);

// The largest difference in any channel between decoded RGB and colour.
int channel_error(const std::string& rgb, size_t pixel, pc::Rgb want);

}  // namespace testing_support
