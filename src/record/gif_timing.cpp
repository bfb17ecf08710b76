// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "record/gif_timing.hpp"

#include "pc/timing.hpp"

namespace record {

namespace {

// At most the demo's own rate, to a thousandth: a GIF never repeats a frame.
constexpr int64_t MAX_GIF_THOUSANDTHS = static_cast<int64_t>(pc::FRAME_RATE_NUMERATOR) * FPS_UNITS /
                                        static_cast<int64_t>(pc::FRAME_RATE_DENOMINATOR);

FrameRate half_demo_rate() {
    FrameRate rate = demo_frame_rate();
    rate.denominator *= 2;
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

int64_t GifTiming::centiseconds_at(int64_t frame) {
    const auto dots = static_cast<int64_t>(pc::FRAME_DOTS);
    const auto clock = static_cast<int64_t>(pc::DOT_CLOCK_HZ);
    return (frame * dots * 100 * 2 + clock) / (2 * clock);
}

}  // namespace record
