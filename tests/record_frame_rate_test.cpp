// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The recorders' frame rates (record/frame_rate): --fps as an exact rate,
// the drop rule that the GIF and the video writer share, and the blend that
// mixes the two demo frames covering most of each output frame. Then,
// through the video writer and ffmpeg, a pixel that shows in one demo frame
// only: a blend keeps it, dropping loses it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "errors/errors.hpp"
#include "pc/screen_picture.hpp"
#include "record/frame_rate.hpp"
#include "record/video_writer.hpp"
#include "support/fixtures.hpp"
#include "support/video_tools.hpp"

namespace {

using record::FrameRate;
using record::FrameResampler;
using record::OutputFrame;
using record::Resample;

constexpr int64_t VIDEO_LIMIT_THOUSANDTHS = 240000;

// Every output frame of a recording of `frames` demo frames, in order.
std::vector<OutputFrame> resample_all(FrameRate rate, Resample how, int64_t frames) {
    FrameResampler resampler(rate, how);
    std::vector<OutputFrame> all;
    std::vector<OutputFrame> due;
    int64_t kept_from = 0;  // as a writer keeps them: from the oldest needed, the newest always
    for (int64_t i = 0; i < frames; ++i) {
        resampler.after_frame(i, due);
        for (const OutputFrame& frame : due) {
            // Every frame shown is in, and one the writer still keeps.
            EXPECT_LE(frame.newer, i);
            EXPECT_GE(frame.older, kept_from);
            all.push_back(frame);
        }
        kept_from = std::min(resampler.oldest_needed(), i);
    }
    resampler.at_end(frames, due);
    all.insert(all.end(), due.begin(), due.end());
    return all;
}

TEST(FpsOption, IsTakenToAThousandthAsAnExactRate) {
    struct Case {
        double fps;
        FrameRate rate;
    };
    const Case cases[] = {{60, {60, 1}},           {59.94, {2997, 50}}, {29.97, {2997, 100}},
                          {70.0864, {35043, 500}}, {0.001, {1, 1000}},  {240, {240, 1}}};
    for (const Case& c : cases) {
        EXPECT_EQ(record::parse_fps(c.fps, VIDEO_LIMIT_THOUSANDTHS), c.rate) << c.fps;
    }
    EXPECT_EQ(record::demo_frame_rate(), (FrameRate{125875, 1796}));
}

TEST(FpsOption, OutOfRangeIsOneLineNamingTheOptionAndItsLimit) {
    for (const double bad : {0.0, 0.0004, -30.0, 240.001, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity()}) {
        try {
            record::parse_fps(bad, VIDEO_LIMIT_THOUSANDTHS, "a note");
            ADD_FAILURE() << bad << " accepted";
        } catch (const errors::InputError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "--fps must be more than 0 and at most 240, a note")
                << bad;
        }
    }
}

TEST(ResampleOption, IsBlendOrDrop) {
    EXPECT_EQ(record::parse_resample("blend"), Resample::Blend);
    EXPECT_EQ(record::parse_resample("drop"), Resample::Drop);
    for (const char* bad : {"", "Blend", "mix", "drop "}) {
        EXPECT_THROW(record::parse_resample(bad), errors::InputError) << bad;
    }
}

struct DropCase {
    const char* name;
    FrameRate rate;
    int64_t frames;
    int64_t outputs;  // ceil(frames * rate / 70.086...)
};

class DropRule : public ::testing::TestWithParam<DropCase> {};

TEST_P(DropRule, EachOutputFrameShowsTheDemoFrameOnScreenWhenItStarts) {
    const DropCase& c = GetParam();
    const std::vector<OutputFrame> all = resample_all(c.rate, Resample::Drop, c.frames);
    ASSERT_EQ(static_cast<int64_t>(all.size()), c.outputs);
    for (size_t k = 0; k < all.size(); ++k) {
        // Output k starts at k / fps s; demo frame i at i * 359200 / 25175000 s.
        const int64_t shown = static_cast<int64_t>(k) * c.rate.denominator * 25175000 /
                              (c.rate.numerator * int64_t{359200});
        EXPECT_EQ(all[k], (OutputFrame{shown, shown})) << "output " << k;
        EXPECT_TRUE(all[k].single());
    }
    // The GIF's rule is the same one: a frame is kept when an output frame starts in it.
    for (int64_t i = 0; i < c.frames; ++i) {
        const bool shown =
            record::output_frames_before(c.rate, i + 1) > record::output_frames_before(c.rate, i);
        EXPECT_EQ(shown, std::count(all.begin(), all.end(), OutputFrame{i, i}) > 0) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, DropRule,
                         ::testing::Values(DropCase{"to_30", {30, 1}, 100, 43},
                                           DropCase{"to_60", {60, 1}, 71, 61},
                                           DropCase{"repeats_to_144", {144, 1}, 50, 103},
                                           DropCase{"own_rate", {125875, 1796}, 37, 37}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BlendRule, MixesTheTwoFramesThatCoverMostOfEachOutputFrameByTheirShares) {
    // At 60 a second output frame 0 lasts 16.667 ms: demo frame 0 covers
    // 14.268 of them and frame 1 the other 2.398, 0.1439 of the whole, 37/256
    const std::vector<OutputFrame> all = resample_all({60, 1}, Resample::Blend, 71);
    ASSERT_EQ(all.size(), 61u);
    EXPECT_EQ(all[0], (OutputFrame{0, 1, 37}));
    // Output 5 (83.3 to 100 ms) covers frames 5 (2.3 ms), 6 (14.27) and 7
    // (0.1): the two largest mix, frame 6 by 14.27 / 16.54
    EXPECT_EQ(all[5], (OutputFrame{5, 6, 221}));
    // Every demo frame shows in some output frame, by at least the share of
    // half a demo frame in an output frame: 7.134 / 16.667 ms, 109/256
    std::vector<int> best(71, 0);
    for (const OutputFrame& frame : all) {
        best[static_cast<size_t>(frame.newer)] =
            std::max(best[static_cast<size_t>(frame.newer)], int{frame.newer_weight});
        best[static_cast<size_t>(frame.older)] =
            std::max(best[static_cast<size_t>(frame.older)], 256 - int{frame.newer_weight});
    }
    for (size_t i = 0; i < best.size(); ++i) EXPECT_GE(best[i], 109) << "demo frame " << i;
}

TEST(BlendRule, AtTheDemosOwnRateEveryFrameIsShownAloneOnce) {
    const std::vector<OutputFrame> all =
        resample_all(record::demo_frame_rate(), Resample::Blend, 40);
    ASSERT_EQ(all.size(), 40u);
    for (int64_t i = 0; i < 40; ++i) EXPECT_EQ(all[static_cast<size_t>(i)], (OutputFrame{i, i}));
}

TEST(BlendRule, AboveTheDemosRateEachOutputFrameMixesTheTwoItStraddles) {
    // 100 a second: output frame 1 (10 to 20 ms) has 4.268 ms of demo frame
    // 0 and 5.732 of frame 1: 147/256 of frame 1
    const std::vector<OutputFrame> all = resample_all({100, 1}, Resample::Blend, 20);
    ASSERT_EQ(all.size(), 29u);  // ceil(20 * 100 / 70.086)
    EXPECT_EQ(all[0], (OutputFrame{0, 0}));
    EXPECT_EQ(all[1], (OutputFrame{0, 1, 147}));
    // The last output frame ends after the recording: only its part up to
    // the end counts, here frame 19 alone
    EXPECT_EQ(all.back(), (OutputFrame{19, 19}));
}

// --- A one-frame flash through the video writer -----------------------------------------

constexpr int FLASH_FRAME = 6;  // at 60 a second no output frame starts within it
constexpr int FLASH_X = 123;
constexpr int FLASH_Y = 77;
constexpr uint8_t WHITE = 15;

class FlashTest : public ::testing::TestWithParam<Resample> {
  protected:
    void SetUp() override {
        if (!testing_support::have_video_tools()) GTEST_SKIP() << "needs ffprobe and ffmpeg";
    }
    testing_support::TempDir dir_;
};

TEST_P(FlashTest, AOneFramePixelSurvivesABlendToSixtyButNotADrop) {
    // Given 12 black frames, one of which has a white pixel
    const std::filesystem::path path = dir_ / "flash.mkv";
    record::VideoOptions options;
    options.scale = {1, 1};
    options.fps = 60;
    options.resample = GetParam();
    {
        const auto writer = record::open_video_writer(path, options);
        for (int i = 0; i < 12; ++i) {
            pc::Picture picture{};
            if (i == FLASH_FRAME) picture[FLASH_Y * pc::SCREEN_WIDTH + FLASH_X] = WHITE;
            writer->add_frame(picture);
        }
        writer->finish();
    }
    // When every frame of the lossless RGB file is decoded at 60 a second
    const int frames = std::stoi(testing_support::probe_video(path)["nb_read_frames"]);
    ASSERT_EQ(frames, 11);  // ceil(12 * 60 / 70.086)
    int brightest = 0;
    for (int k = 0; k < frames; ++k) {
        const std::string rgb = testing_support::decode_video_frame(path, k);
        ASSERT_EQ(rgb.size(), size_t{3} * pc::SCREEN_PIXELS) << k;
        brightest = std::max(brightest, testing_support::channel_error(
                                            rgb, FLASH_Y * pc::SCREEN_WIDTH + FLASH_X, {0, 0, 0}));
    }
    // Then blended, the pixel shows at 221/256 of white in one of them;
    // dropped, not at all
    if (GetParam() == Resample::Blend) {
        EXPECT_EQ(brightest, (255 * 221 + 128) / 256);
    } else {
        EXPECT_EQ(brightest, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Resampling, FlashTest, ::testing::Values(Resample::Blend, Resample::Drop),
                         [](const auto& info) {
                             return std::string(info.param == Resample::Blend ? "blend" : "drop");
                         });

}  // namespace
