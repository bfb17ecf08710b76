// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The resampler with the pictures it keeps (picture/frame_resampler): every
// output frame it gives, at rates where one output frame spans several demo
// frames and where one demo frame spans several output frames, finds the
// very pictures of the demo frames it shows, also those of frames before the
// newest; and its output frames are the resampler's own.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "picture/frame_resampler.hpp"

namespace {

using picture::FrameRate;
using picture::OutputFrame;
using picture::Resample;

// Demo frame i's picture: its number in the first two pixels.
pc::Picture numbered(int64_t frame) {
    pc::Picture picture{};
    picture[0] = static_cast<uint8_t>(frame & 0xFF);
    picture[1] = static_cast<uint8_t>(frame >> 8 & 0xFF);
    return picture;
}

int64_t number_of(const pc::Picture& picture) {
    return int64_t{picture[0]} | int64_t{picture[1]} << 8;
}

struct Case {
    const char* name;
    FrameRate rate;
    Resample how;
};

class ResampledFramesTest : public ::testing::TestWithParam<Case> {};

TEST_P(ResampledFramesTest, EachOutputFrameFindsThePicturesOfTheFramesItShows) {
    const Case& c = GetParam();
    constexpr int64_t FRAMES = 300;
    picture::ResampledFrames frames(c.rate, c.how);
    picture::FrameResampler alone(c.rate, c.how);
    std::vector<OutputFrame> want;
    int64_t outputs = 0;
    const auto check = [&](std::span<const OutputFrame> due) {
        ASSERT_EQ(due.size(), want.size());
        for (size_t i = 0; i < due.size(); ++i) {
            EXPECT_EQ(due[i], want[i]) << "output " << outputs;
            EXPECT_EQ(number_of(frames.picture(due[i].older)), due[i].older)
                << "output " << outputs;
            EXPECT_EQ(number_of(frames.picture(due[i].newer)), due[i].newer)
                << "output " << outputs;
            ++outputs;
        }
    };
    for (int64_t i = 0; i < FRAMES; ++i) {
        alone.after_frame(i, want);
        check(frames.add(numbered(i)));
    }
    alone.at_end(FRAMES, want);
    check(frames.finish());
    EXPECT_EQ(frames.received(), FRAMES);
    EXPECT_EQ(outputs, picture::output_frames_before(c.rate, FRAMES));
}

INSTANTIATE_TEST_SUITE_P(Rates, ResampledFramesTest,
                         ::testing::Values(Case{"blend_to_12", {12, 1}, Resample::Blend},
                                           Case{"blend_to_24", {24, 1}, Resample::Blend},
                                           Case{"blend_to_60", {60, 1}, Resample::Blend},
                                           Case{"blend_to_144", {144, 1}, Resample::Blend},
                                           Case{"drop_to_12", {12, 1}, Resample::Drop},
                                           Case{"drop_to_144", {144, 1}, Resample::Drop}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
