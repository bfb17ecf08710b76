// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The recording presets (zeptool record --preset) as the files they write
// read back by ffprobe, and decoded by ffmpeg against the demo's own frames;
// and Y4M at its default scale, where every pixel keeps its colour.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "errors/errors.hpp"
#include "pc/screen_picture.hpp"
#include "picture/picture_blend.hpp"
#include "record/frame_rate.hpp"
#include "record/open_frame_writer.hpp"
#include "record/record_preset.hpp"
#include "support/fixtures.hpp"
#include "support/recording.hpp"
#include "support/video_tools.hpp"

namespace {

namespace fs = std::filesystem;
using record::Preset;
using record::RecordFormat;

constexpr int FRAMES = 30;

void write_recording(const fs::path& path, const RecordFormat& format,
                     const std::vector<pc::Picture>& frames) {
    const auto writer = record::open_frame_writer(path.string(), format);
    for (const pc::Picture& frame : frames) writer->add_frame(frame);
    writer->finish();
}

fs::path data_set() {
    return fs::path(ZEP_BINARY_DIR) / "data";
}

// The demo's own frames 430 to 459: the scroller's letters over the stars,
// one-pixel stars that move each frame, and the logo; as a site or a chat
// app will see them (a preset's bit rate is meant for the demo's pictures,
// not for noise).
std::vector<pc::Picture> test_frames() {
    const testing_support::Recording run = testing_support::record(data_set(), 430 + FRAMES);
    return {run.frames.end() - FRAMES, run.frames.end()};
}

// What output frame `shown` should look like, in 0RGB per demo pixel.
picture::XrgbPicture expected(const std::vector<pc::Picture>& frames,
                              const record::OutputFrame& shown) {
    picture::XrgbPicture mix{};
    picture::blend_pictures(frames[static_cast<size_t>(shown.newer)],
                            frames[static_cast<size_t>(shown.older)], shown.newer_weight, mix);
    return mix;
}

// PSNR of decoded RGB at `width` x `height` against the expected picture,
// each output pixel taken from the demo pixel under it (nearest).
double psnr(const std::string& rgb, int width, int height, const picture::XrgbPicture& want) {
    double squares = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t word =
                want[static_cast<size_t>((y * pc::SCREEN_HEIGHT / height) * pc::SCREEN_WIDTH +
                                         x * pc::SCREEN_WIDTH / width)];
            const auto* got = reinterpret_cast<const uint8_t*>(rgb.data()) + 3 * (y * width + x);
            for (int c = 0; c < 3; ++c) {
                const double d = got[c] - static_cast<double>((word >> (16 - 8 * c)) & 0xFF);
                squares += d * d;
            }
        }
    }
    const double mean = squares / (3.0 * width * height);
    return mean == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / mean);
}

struct PresetCase {
    const char* name;
    Preset preset;
    const char* file;
    std::map<std::string, std::string> fields;  // as ffprobe says them
    record::FrameRate rate;
    double min_psnr;  // of every frame checked, in dB
};

std::ostream& operator<<(std::ostream& out, const PresetCase& c) {
    return out << c.name;
}

class PresetTest : public ::testing::TestWithParam<PresetCase> {
  protected:
    void SetUp() override {
        if (!testing_support::have_video_tools()) GTEST_SKIP() << "needs ffprobe and ffmpeg";
    }
    testing_support::TempDir dir_;
};

TEST_P(PresetTest, WritesWhatItSaysAndShowsTheDemosFrames) {
    const PresetCase& c = GetParam();
    ASSERT_TRUE(fs::exists(data_set() / "ZEP.QX1")) << data_set() << " has no data set";
    // Given a recording of the demo with a preset
    const std::vector<pc::Picture> frames = test_frames();
    const fs::path path = dir_ / c.file;
    RecordFormat format;
    format.preset = c.preset;
    write_recording(path, format, frames);

    // When ffprobe reads it back
    std::map<std::string, std::string> stream = testing_support::probe_video(path);

    // Then it has the preset's codec, profile, size, pixel shape, colours and rate
    for (const auto& [field, value] : c.fields) EXPECT_EQ(stream[field], value) << field;
    const int64_t outputs = record::output_frames_before(c.rate, FRAMES);
    EXPECT_EQ(stream["nb_read_frames"], std::to_string(outputs));

    // And its frames decoded are the demo's frames, blended where the rate is another
    record::FrameResampler resampler(c.rate, record::Resample::Blend);
    std::vector<record::OutputFrame> shown;
    std::vector<record::OutputFrame> due;
    for (int i = 0; i < FRAMES; ++i) {
        resampler.after_frame(i, due);
        shown.insert(shown.end(), due.begin(), due.end());
    }
    resampler.at_end(FRAMES, due);
    shown.insert(shown.end(), due.begin(), due.end());
    ASSERT_EQ(static_cast<int64_t>(shown.size()), outputs);
    const int width = std::stoi(stream["width"]);
    const int height = std::stoi(stream["height"]);
    for (const int64_t k : {int64_t{1}, int64_t{8}, outputs - 1}) {
        const std::string rgb = testing_support::decode_video_frame(path, static_cast<int>(k));
        ASSERT_EQ(rgb.size(), size_t{3} * width * height) << "frame " << k;
        EXPECT_GE(psnr(rgb, width, height, expected(frames, shown[static_cast<size_t>(k)])),
                  c.min_psnr)
            << "frame " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Presets, PresetTest,
    ::testing::Values(PresetCase{"site",
                                 Preset::Site,
                                 "site.mp4",
                                 {{"codec_name", "h264"},
                                  {"profile", "High"},
                                  {"width", "3200"},
                                  {"height", "2400"},
                                  {"pix_fmt", "yuv420p"},
                                  {"sample_aspect_ratio", "1:1"},
                                  {"display_aspect_ratio", "4:3"},
                                  {"color_space", "bt709"},
                                  {"color_range", "tv"},
                                  {"color_primaries", "bt709"},
                                  {"color_transfer", "bt709"},
                                  {"r_frame_rate", "60/1"}},
                                 {60, 1},
                                 48},
                      PresetCase{"chat",
                                 Preset::Chat,
                                 "chat.mp4",
                                 {{"codec_name", "h264"},
                                  {"profile", "High"},
                                  {"width", "640"},
                                  {"height", "480"},
                                  {"pix_fmt", "yuv420p"},
                                  {"sample_aspect_ratio", "1:1"},
                                  {"display_aspect_ratio", "4:3"},
                                  {"color_space", "bt709"},
                                  {"r_frame_rate", "60/1"}},
                                 {60, 1},
                                 30},
                      // Lossless RGB: every frame of the demo exactly (Matroska times
                      // frames to the millisecond, so its rate is read back rounded).
                      PresetCase{"archive",
                                 Preset::Archive,
                                 "archive.mkv",
                                 {{"codec_name", "h264"},
                                  {"profile", "High 4:4:4 Predictive"},
                                  {"width", "320"},
                                  {"height", "200"},
                                  {"pix_fmt", "gbrp"},
                                  {"sample_aspect_ratio", "5:6"},
                                  {"display_aspect_ratio", "4:3"},
                                  {"color_space", "gbr"},
                                  {"color_range", "pc"}},
                                 record::demo_frame_rate(),
                                 INFINITY}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PresetOption, NamesAndOutputsThatDoNotFitAreOneLineNamingIt) {
    testing_support::TempDir dir;
    EXPECT_EQ(record::parse_preset("site"), Preset::Site);
    EXPECT_EQ(record::parse_preset("archive"), Preset::Archive);
    EXPECT_THROW(record::parse_preset("youtube"), errors::InputError);
    struct Case {
        const char* out;
        RecordFormat format;
        const char* mentions;
    };
    RecordFormat site;
    site.preset = Preset::Site;
    RecordFormat archive;
    archive.preset = Preset::Archive;
    RecordFormat gif_blend;
    gif_blend.resample = record::Resample::Blend;
    RecordFormat resample_alone;
    resample_alone.resample = record::Resample::Drop;
    const Case cases[] = {
        {"a.webm", site, "--preset site writes MP4 video: name the output *.mp4"},
        {"a.gif", site, "*.mp4"},
        {"a.y4m", archive, "--preset archive writes MKV video: name the output *.mkv"},
        {"a.raw", archive, "*.mkv"},
        {"a.gif", gif_blend, "--resample blend"},
        {"a.mp4", resample_alone, "--resample applies with --fps"},
        {"a.y4m", resample_alone, "--resample"},
    };
    for (const Case& c : cases) {
        try {
            record::open_frame_writer((dir / c.out).string(), c.format);
            ADD_FAILURE() << c.out << " accepted";
        } catch (const errors::InputError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// --- Y4M at its default scale -------------------------------------------------------------

TEST(Y4mDefault, TheDemosFrameDecodesToItsOwnColoursAtTwoByTwo) {
    if (!testing_support::have_video_tools()) GTEST_SKIP() << "needs ffprobe and ffmpeg";
    // Given the demo's frames 0 to 500 recorded to Y4M with no options, as
    // zeptool record --frames 501 -o a.y4m does (zeptool shot --frame 500
    // saves the last of them)
    const fs::path data = data_set();
    ASSERT_TRUE(fs::exists(data / "ZEP.QX1")) << data << " has no data set";
    const testing_support::Recording run = testing_support::record(data, 501);
    ASSERT_EQ(run.frames.size(), 501u);
    testing_support::TempDir dir;
    write_recording(dir / "a.y4m", {}, run.frames);

    // When ffmpeg decodes frame 500
    EXPECT_EQ(testing_support::probe_video(dir / "a.y4m")["width"], "640");
    const std::string rgb = testing_support::decode_video_frame(dir / "a.y4m", 500);
    ASSERT_EQ(rgb.size(), size_t{3} * 640 * 400);

    // Then every pixel is its palette colour, off at most by the rounding of
    // 8-bit YUV (2 in a channel), where 4:2:0 at 1x1 was off by up to 228
    const pc::Picture& shot = run.frames[500];
    int worst = 0;
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 640; ++x) {
            const pc::Rgb want = pc::DEFAULT_PALETTE[shot[(y / 2) * pc::SCREEN_WIDTH + x / 2]];
            worst = std::max(
                worst, testing_support::channel_error(rgb, static_cast<size_t>(y * 640 + x), want));
        }
    }
    EXPECT_LE(worst, 2);
}

}  // namespace
