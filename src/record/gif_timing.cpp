// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "record/gif_timing.hpp"

#include "pc/timing.hpp"
#include "picture/gif_frame.hpp"

namespace record {

namespace {

// At most the demo's own rate, to a thousandth: a GIF never repeats a frame.
constexpr int64_t MAX_GIF_THOUSANDTHS = static_cast<int64_t>(pc::FRAME_RATE_NUMERATOR) * FPS_UNITS /
                                        static_cast<int64_t>(pc::FRAME_RATE_DENOMINATOR);

FrameRate half_demo_rate() {
    FrameRate rate = demo_frame_rate();
    rate.denominator *= picture::GIF_DEFAULT_FRAME_STEP;
    return rate;
}

}  // namespace

GifTiming::GifTiming() : rate_(half_demo_rate()) {}

GifTiming::GifTiming(double fps)
    : rate_(parse_fps(fps, MAX_GIF_THOUSANDTHS, "the demo's own rate")) {}

// A frame is kept when an output frame starts within it.
bool GifTiming::keeps(int64_t frame) const {
    return output_frames_before(rate_, frame + 1) > output_frames_before(rate_, frame);
}

}  // namespace record
