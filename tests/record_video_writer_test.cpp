// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Video files from the video writer read back by FFmpeg's own tools: ffprobe
// for the codec, size, pixel shape, frame rate, frame count and colour tags,
// ffmpeg to decode frames and compare every pixel with the palette colour
// the demo drew there. Also the options' limits, the atomic write, and
// writing into a named pipe or a full device.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "errors/errors.hpp"
#include "pc/screen_picture.hpp"
#include "pc/timing.hpp"
#include "picture/picture_scale.hpp"
#include "record/frame_writer.hpp"
#include "record/video_writer.hpp"
#include "support/fixtures.hpp"
#include "support/video_tools.hpp"

namespace {

namespace fs = std::filesystem;
using picture::Scale;
using record::VideoOptions;
using testing_support::TempDir;

constexpr int FRAMES = 40;
constexpr uint8_t WHITE = 15;
constexpr uint8_t BLUE = 1;
constexpr uint8_t YELLOW = 14;
constexpr uint8_t RED = 4;
constexpr double DEMO_RATE =
    static_cast<double>(pc::FRAME_RATE_NUMERATOR) / static_cast<double>(pc::FRAME_RATE_DENOMINATOR);

// Frame `index` of the test recording, like the demo a still picture with
// thin strokes moving over it: diagonal bands of all 16 colours, a checkerboard
// of single blue and yellow pixels (the two colours furthest apart in
// chroma), a one-pixel white column that moves 7 pixels a frame and a
// one-pixel red row that moves 3. A dropped or repeated frame, a swapped
// plane or colour bleeding between neighbours shows.
pc::Picture test_frame(int index) {
    pc::Picture picture = testing_support::pattern(5);
    for (int y = 150; y < pc::SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < 80; ++x)
            picture[y * pc::SCREEN_WIDTH + x] = (x + y) % 2 ? BLUE : YELLOW;
    }
    const int column = (11 + 7 * index) % pc::SCREEN_WIDTH;
    for (int y = 0; y < 150; ++y) picture[y * pc::SCREEN_WIDTH + column] = WHITE;
    const int row = 20 + 3 * index % 120;
    for (int x = 100; x < pc::SCREEN_WIDTH; ++x) picture[row * pc::SCREEN_WIDTH + x] = RED;
    return picture;
}

VideoOptions scaled(Scale scale) {
    VideoOptions options;
    options.scale = scale;
    return options;
}
VideoOptions at_fps(double fps) {
    VideoOptions options;
    options.fps = fps;
    options.resample = record::Resample::Drop;
    return options;
}
VideoOptions sized(int width, int height) {
    VideoOptions options;
    options.size = record::FrameSize{width, height};
    return options;
}
VideoOptions with_crf(int crf) {
    VideoOptions options;
    options.crf = crf;
    return options;
}

void write_video(const fs::path& path, const VideoOptions& options, int frames = FRAMES) {
    const std::unique_ptr<record::FrameWriter> writer = record::open_video_writer(path, options);
    for (int i = 0; i < frames; ++i) writer->add_frame(test_frame(i));
    writer->finish();
}

using testing_support::decode_video_frame;
using testing_support::probe_video;

// "a/b" or "a:b" as a number.
double ratio(const std::string& text) {
    const size_t split = text.find_first_of("/:");
    if (split == std::string::npos) return std::stod(text);
    return std::stod(text.substr(0, split)) / std::stod(text.substr(split + 1));
}

struct Mismatch {
    int count = 0;
    int worst = 0;
    int x = -1;  // of the worst
    int y = -1;
};

// How far each decoded pixel is from the palette colour of the demo's pixel
// under it, in the largest difference of the three channels. With 4:2:0
// colour, pixels whose 2x2 block spans two of the demo's pixels (odd
// factors) show a blend and are left out.
Mismatch compare(const std::string& rgb, const pc::Picture& picture, Scale scale, int tolerance,
                 bool subsampled = true) {
    Mismatch result;
    const int width = pc::SCREEN_WIDTH * scale.x;
    const int height = pc::SCREEN_HEIGHT * scale.y;
    const auto mixed = [](int at, int factor) { return (at & ~1) / factor != (at | 1) / factor; };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (subsampled && (mixed(x, scale.x) || mixed(y, scale.y))) continue;
            const pc::Rgb want =
                pc::DEFAULT_PALETTE[picture[(y / scale.y) * pc::SCREEN_WIDTH + x / scale.x]];
            const auto* got = reinterpret_cast<const uint8_t*>(rgb.data()) + 3 * (y * width + x);
            const int error = std::max(
                {std::abs(got[0] - want.r), std::abs(got[1] - want.g), std::abs(got[2] - want.b)});
            if (error > tolerance) ++result.count;
            if (error > result.worst) result = {result.count, error, x, y};
        }
    }
    return result;
}

class VideoTools : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!testing_support::have_video_tools()) GTEST_SKIP() << "needs ffprobe and ffmpeg";
    }
    TempDir dir_;
};

// --- What each format stores ---------------------------------------------------------

struct FormatCase {
    const char* name;
    const char* extension;
    Scale scale;
    const char* codec;
    const char* pixels;  // as decoded
    const char* colour_space;
    const char* range;
    int tolerance;        // per channel, after decoding to RGB
    bool exact_metadata;  // 5:6 and 4:3 exactly
    bool exact_rate;      // only MP4 keeps the frame period exactly (Matroska counts in ms)
};

std::ostream& operator<<(std::ostream& out, const FormatCase& c) {
    return out << c.name;
}

class VideoFormatTest : public VideoTools, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(VideoFormatTest, StoresTheShapeRateAndEveryFrame) {
    const FormatCase& c = GetParam();
    // Given a recording of distinct frames at the chosen scale
    const fs::path path = dir_ / (std::string("demo.") + c.extension);
    write_video(path, scaled(c.scale));

    // When ffprobe reads it back
    std::map<std::string, std::string> stream = probe_video(path);

    // Then it has the codec, the enlarged size, the 4:3 screen, the demo's
    // frame rate, every frame and the colour tags the planes were made for
    EXPECT_EQ(stream["codec_name"], c.codec);
    EXPECT_EQ(stream["width"], std::to_string(pc::SCREEN_WIDTH * c.scale.x));
    EXPECT_EQ(stream["height"], std::to_string(pc::SCREEN_HEIGHT * c.scale.y));
    EXPECT_EQ(stream["pix_fmt"], c.pixels);
    EXPECT_EQ(stream["nb_read_frames"], std::to_string(FRAMES));
    EXPECT_EQ(stream["color_space"], c.colour_space);
    EXPECT_EQ(stream["color_range"], c.range);
    EXPECT_EQ(stream["color_primaries"], "bt709");
    ASSERT_FALSE(stream["display_aspect_ratio"].empty());
    EXPECT_NEAR(ratio(stream["display_aspect_ratio"]), 4.0 / 3.0, 0.001);
    if (c.exact_metadata) {
        EXPECT_EQ(stream["display_aspect_ratio"], "4:3");
        EXPECT_NEAR(ratio(stream["sample_aspect_ratio"]), 5.0 * c.scale.y / (6.0 * c.scale.x),
                    1e-9);
    }
    ASSERT_FALSE(stream["r_frame_rate"].empty());
    EXPECT_NEAR(ratio(stream["r_frame_rate"]) / DEMO_RATE, 1.0, 1e-6);
    if (c.exact_rate) {
        EXPECT_EQ(stream["r_frame_rate"], "125875/1796");
    }
}

TEST_P(VideoFormatTest, KeepsEachPixelsColour) {
    const FormatCase& c = GetParam();
    // Given a recording with one-pixel strokes and a one-pixel checkerboard
    const fs::path path = dir_ / (std::string("demo.") + c.extension);
    write_video(path, scaled(c.scale));

    // When frames from the start, the middle and the end are decoded
    for (const int index : {0, 17, FRAMES - 1}) {
        const std::string rgb = decode_video_frame(path, index);
        ASSERT_EQ(rgb.size(), size_t{3} * pc::SCREEN_PIXELS * c.scale.x * c.scale.y)
            << "frame " << index;

        // Then every pixel shows the palette colour of that very frame
        const Mismatch mismatch =
            compare(rgb, test_frame(index), c.scale, c.tolerance, c.pixels != std::string("gbrp"));
        EXPECT_EQ(mismatch.count, 0) << "frame " << index << ": worst " << mismatch.worst << " at ("
                                     << mismatch.x << ", " << mismatch.y << ")";
    }
}

TEST_P(VideoFormatTest, TheSameFramesGiveTheSameBytes) {
    const FormatCase& c = GetParam();
    // Given the same frames recorded twice, under two names
    const fs::path first = dir_ / (std::string("first.") + c.extension);
    const fs::path second = dir_ / (std::string("second.") + c.extension);
    write_video(first, scaled(c.scale));
    write_video(second, scaled(c.scale));

    // Then the files are the same, byte for byte: the muxers leave out what
    // would differ (Matroska's random segment UID, the library's version)
    const testing_support::Bytes bytes = testing_support::read_file(first);
    EXPECT_FALSE(bytes.empty());
    EXPECT_TRUE(bytes == testing_support::read_file(second)) << "the two files differ";
}

INSTANTIATE_TEST_SUITE_P(
    Formats, VideoFormatTest,
    ::testing::Values(
        // Visually lossless: a few steps off where the encoder rounds.
        FormatCase{"mp4", "mp4", {2, 2}, "h264", "yuv420p", "bt709", "tv", 24, true, true},
        // Lossless YUV: off only by the rounding of the colour conversion.
        // (WebM's display size in whole pixels: 536x402 and 1068x801, exactly 4:3.)
        FormatCase{"webm", "webm", {2, 2}, "vp9", "yuv420p", "bt709", "tv", 2, true, false},
        FormatCase{"webm_4x4", "webm", {4, 4}, "vp9", "yuv420p", "bt709", "tv", 2, true, false},
        // Odd factors: blocks within one pixel still keep its colour exactly.
        FormatCase{"webm_3x3", "webm", {3, 3}, "vp9", "yuv420p", "bt709", "tv", 2, true, false},
        // Lossless RGB: the palette's values exactly, at any factors.
        FormatCase{"mkv", "MKV", {2, 2}, "h264", "gbrp", "gbr", "pc", 0, true, false},
        FormatCase{"mkv_3x2", "mkv", {3, 2}, "h264", "gbrp", "gbr", "pc", 0, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VideoTools, Mp4IsForWebSites) {
    // Given an MP4 at the default settings
    const fs::path path = dir_ / "site.mp4";
    write_video(path, {});

    // Then its profile is one browsers decode, not lossless High 4:4:4, and
    // the moov atom comes before the frames so playback starts at once
    const std::string profile = probe_video(path)["profile"];
    EXPECT_TRUE(profile == "Main" || profile == "High" || profile == "Constrained Baseline")
        << profile;
    const testing_support::Bytes bytes = testing_support::read_file(path);
    const std::string text(bytes.begin(), bytes.end());
    ASSERT_NE(text.find("moov"), std::string::npos);
    ASSERT_NE(text.find("mdat"), std::string::npos);
    EXPECT_LT(text.find("moov"), text.find("mdat"));
}

// --- Frame rate -----------------------------------------------------------------------

struct RateCase {
    const char* name;
    const char* extension;
    int fps;
};

std::ostream& operator<<(std::ostream& out, const RateCase& c) {
    return out << c.name;
}

class VideoRateTest : public VideoTools, public ::testing::WithParamInterface<RateCase> {};

TEST_P(VideoRateTest, ShowsTheFrameOnScreenAtEachOutputTime) {
    const RateCase& c = GetParam();
    // Given 40 distinct frames recorded at another frame rate
    const fs::path path = dir_ / (std::string("rate.") + c.extension);
    write_video(path, at_fps(c.fps));

    // Then the file has that rate and as many frames as fit the same time
    std::map<std::string, std::string> stream = probe_video(path);
    EXPECT_EQ(stream["r_frame_rate"], std::to_string(c.fps) + "/1");
    const int64_t outputs = (int64_t{FRAMES} * c.fps * int64_t{pc::FRAME_RATE_DENOMINATOR} +
                             int64_t{pc::FRAME_RATE_NUMERATOR} - 1) /
                            int64_t{pc::FRAME_RATE_NUMERATOR};
    EXPECT_EQ(stream["nb_read_frames"], std::to_string(outputs));

    // And output frame k is the demo's frame on screen at k / fps seconds
    for (const int64_t k : {int64_t{7}, outputs - 1}) {
        const int64_t shown = k * int64_t{pc::FRAME_RATE_NUMERATOR} /
                              (int64_t{c.fps} * int64_t{pc::FRAME_RATE_DENOMINATOR});
        const std::string rgb = decode_video_frame(path, static_cast<int>(k));
        ASSERT_EQ(rgb.size(), size_t{3} * pc::SCREEN_PIXELS * 4) << "frame " << k;
        EXPECT_EQ(compare(rgb, test_frame(static_cast<int>(shown)), {2, 2}, 24).count, 0)
            << "output frame " << k << " should show frame " << shown;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, VideoRateTest,
                         ::testing::Values(RateCase{"mp4_drops_to_30", "mp4", 30},
                                           RateCase{"webm_repeats_to_100", "webm", 100}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Options ---------------------------------------------------------------------------

struct BadOptions {
    const char* name;
    const char* file;
    VideoOptions options;
    const char* mentions;
};

std::ostream& operator<<(std::ostream& out, const BadOptions& c) {
    return out << c.name;
}

class VideoOptionsTest : public ::testing::TestWithParam<BadOptions> {};

TEST_P(VideoOptionsTest, RefusesWithOneLineNamingTheOption) {
    const BadOptions& c = GetParam();
    TempDir dir;
    try {
        record::open_video_writer(dir / c.file, c.options);
        ADD_FAILURE() << "accepted";
    } catch (const errors::InputError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

INSTANTIATE_TEST_SUITE_P(
    Limits, VideoOptionsTest,
    ::testing::Values(BadOptions{"zero_scale", "a.mp4", scaled({0, 2}), "--scale"},
                      BadOptions{"scale_17", "a.webm", scaled({2, 17}), "--scale"},
                      BadOptions{"odd_width", "a.mp4", sized(641, 480), "frame size"},
                      BadOptions{"odd_height", "a.mkv", sized(640, 481), "frame size"},
                      BadOptions{"size_too_wide", "a.webm", sized(5122, 480), "5120x3200"},
                      BadOptions{"size_too_tall", "a.mp4", sized(640, 3202), "5120x3200"},
                      BadOptions{"zero_fps", "a.mp4", at_fps(0.0), "--fps"},
                      BadOptions{"negative_fps", "a.mkv", at_fps(-25.0), "--fps"},
                      BadOptions{"fps_above_limit", "a.mp4", at_fps(record::MAX_VIDEO_FPS + 0.001),
                                 "--fps"},
                      BadOptions{"fps_not_a_number", "a.mp4",
                                 at_fps(std::numeric_limits<double>::quiet_NaN()), "--fps"},
                      BadOptions{"negative_crf", "a.mp4", with_crf(-1), "--crf"},
                      BadOptions{"crf_above_h264", "a.mp4", with_crf(52), "--crf"},
                      BadOptions{"crf_above_vp9", "a.webm", with_crf(64), "--crf"},
                      BadOptions{"not_a_video", "a.avi", {}, "a.avi"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Writing ---------------------------------------------------------------------------

TEST(VideoWriterTest, MissingDirectoryGivesOneLineNamingTheFile) {
    TempDir dir;
    const fs::path path = dir / "missing" / "demo.mp4";
    try {
        write_video(path, {});
        ADD_FAILURE() << "written";
    } catch (const errors::OutputError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(path.string()), std::string::npos) << message;
        EXPECT_NE(message.find("No such file or directory"), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

TEST(VideoWriterTest, FullDeviceGivesOneLineWithTheReason) {
    // Given a video name that leads to a device that takes no bytes
    TempDir dir;
    const fs::path path = dir / "full.webm";
    fs::create_symlink("/dev/full", path);
    try {
        // When a recording is written to it
        write_video(path, {});
        ADD_FAILURE() << "written";
    } catch (const errors::OutputError& error) {
        // Then the failure says why, in one line
        const std::string message = error.what();
        EXPECT_NE(message.find(path.string() + ": No space left on device"), std::string::npos)
            << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

TEST(VideoWriterTest, UnfinishedVideoLeavesTheOldFileAlone) {
    // Given a file of that name already
    TempDir dir;
    const fs::path path = dir / "demo.webm";
    testing_support::write_file(path, {'o', 'l', 'd'});
    {
        // When a writer takes frames but is destroyed before finish()
        const std::unique_ptr<record::FrameWriter> writer = record::open_video_writer(path);
        for (int i = 0; i < FRAMES; ++i) writer->add_frame(test_frame(i));
    }
    // Then the old file is all there is
    EXPECT_EQ(testing_support::read_file(path), (testing_support::Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}), 1);
}

class VideoPipeTest : public VideoTools, public ::testing::WithParamInterface<const char*> {};

TEST_P(VideoPipeTest, StreamsIntoANamedPipe) {
    // Given a named pipe with a reader on the other end
    const fs::path fifo = dir_ / (std::string("live.") + GetParam());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ::fcntl(reader, F_SETFL, ::fcntl(reader, F_GETFL) & ~O_NONBLOCK);
    // A writer of our own until the recording is done: without one, the
    // reader would see the end of the stream before the writer opens.
    const int keep_open = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(keep_open, 0);
    testing_support::Bytes received;
    std::thread drain([&] {
        uint8_t buffer[1 << 16];
        ssize_t n = 0;
        while ((n = ::read(reader, buffer, sizeof buffer)) > 0) {
            received.insert(received.end(), buffer, buffer + n);
        }
    });

    // When a recording is written into it
    std::optional<std::string> failure;
    try {
        write_video(fifo, {});
    } catch (const errors::OutputError& error) {
        failure = error.what();
    }
    ::close(keep_open);
    drain.join();
    ::close(reader);
    ASSERT_FALSE(failure) << *failure;

    // Then what came through is a whole video, and the pipe is still a pipe
    EXPECT_TRUE(fs::is_fifo(fifo));
    const fs::path copy = dir_ / (std::string("copy.") + GetParam());
    testing_support::write_file(copy, received);
    EXPECT_EQ(probe_video(copy)["nb_read_frames"], std::to_string(FRAMES));
    const std::string rgb = decode_video_frame(copy, FRAMES - 1);
    ASSERT_EQ(rgb.size(), size_t{3} * pc::SCREEN_PIXELS * 4);
    EXPECT_EQ(compare(rgb, test_frame(FRAMES - 1), {2, 2}, 24).count, 0);
}

INSTANTIATE_TEST_SUITE_P(Containers, VideoPipeTest, ::testing::Values("mp4", "webm"));

}  // namespace
