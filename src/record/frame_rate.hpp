// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The recorders' frame rates and resampling as `zeptool record` takes them:
// --fps and --resample. The rule itself, which the page's exports share, is
// picture/frame_resampler; the recorders use it by these names.
#pragma once

#include <cstdint>
#include <string_view>

#include "picture/frame_resampler.hpp"

namespace record {

using picture::demo_frame_rate;
using picture::FPS_UNITS;
using picture::FrameRate;
using picture::FrameResampler;
using picture::output_frames_before;
using picture::OutputFrame;
using picture::Resample;

// `fps` as a rate, or errors::InputError ("--fps must be more than 0 and at
// most MAX" and `limit_note` after it) unless it is more than 0 and at most
// `max_thousandths` / 1000 once taken to a thousandth.
FrameRate parse_fps(double fps, int64_t max_thousandths, std::string_view limit_note = {});

// "drop" or "blend"; errors::InputError naming --resample otherwise.
Resample parse_resample(std::string_view text);

}  // namespace record
