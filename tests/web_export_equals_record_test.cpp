// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The page's export at another rate than the demo's against the program a
// user runs for the same file, `zeptool record --fps RATE --resample
// drop|blend` into lossless RGB Matroska, decoded by ffmpeg: the same number
// of frames and each frame the same to the byte, at rates below the demo's,
// at and about it and above it, dropped and blended.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "demo/driver/demo.hpp"
#include "pc/machine.hpp"
#include "picture/frame_resampler.hpp"
#include "run/key_script.hpp"
#include "run/session.hpp"
#include "support/fixtures.hpp"
#include "support/program_run.hpp"
#include "support/video_tools.hpp"
#include "web/export_monitor.hpp"

namespace {

namespace fs = std::filesystem;

// Long enough for every rate's pattern of dropped, repeated and mixed
// frames to come round several times, and across a key that changes the
// scroller's speed.
constexpr int DEMO_FRAMES = 180;
constexpr const char* KEYS = "60:+,61:+";

fs::path default_data() {
    return fs::path(ZEP_BINARY_DIR) / "data";
}

class KeepingSink final : public web::ExportSink {
  public:
    std::vector<web::RgbaPicture> pictures;
    bool take(const web::RgbaPicture& picture, uint64_t index) override {
        EXPECT_EQ(index, pictures.size());
        pictures.push_back(picture);
        return true;
    }
};

// The page's export of the run, as the module's export entry runs it.
std::vector<web::RgbaPicture> exported(double fps, picture::Resample how) {
    web::ExportOptions options;
    options.demo_frames = DEMO_FRAMES;
    options.file_rate = picture::frame_rate_of_thousandths(std::llround(fps * picture::FPS_UNITS));
    options.resample = how;
    options.keys = run::parse_key_script(KEYS);
    KeepingSink sink;
    web::ExportMonitor monitor(sink, options);
    const run::RunSetup setup{default_data(), std::nullopt, pc::ClockKind::Virtual};
    run::run_demo(setup, monitor, [&](demo::Demo& demo) {
        monitor.deliver_scripted_keys(0, demo.machine.keyboard);
    });
    monitor.finish();
    EXPECT_EQ(monitor.file_frames(), sink.pictures.size());
    return std::move(sink.pictures);
}

struct RateCase {
    const char* name;
    double fps;
};

class ExportEqualsRecord : public ::testing::TestWithParam<RateCase> {
  protected:
    void SetUp() override {
        if (!testing_support::have_video_tools()) GTEST_SKIP() << "needs ffprobe and ffmpeg";
    }
    testing_support::TempDir dir_;
};

TEST_P(ExportEqualsRecord, GivesTheRecordersFramesDroppedAndBlended) {
    const RateCase& c = GetParam();
    const fs::path zeptool = fs::path(ZEP_BINARY_DIR) / "zeptool";
    for (const picture::Resample how : {picture::Resample::Drop, picture::Resample::Blend}) {
        const char* resample = how == picture::Resample::Blend ? "blend" : "drop";
        SCOPED_TRACE(resample);
        // Given the file `zeptool record` makes of the run
        const fs::path file = dir_ / (std::string(resample) + ".mkv");
        const testing_support::Shell recorded = testing_support::shell(
            testing_support::quoted(zeptool) + " record --data " +
            testing_support::quoted(default_data()) + " --frames " + std::to_string(DEMO_FRAMES) +
            " --keys " + KEYS + " --fps " + std::to_string(c.fps) + " --resample " + resample +
            " --scale 1 -o " + testing_support::quoted(file) + " 2>&1");
        ASSERT_EQ(recorded.status, 0) << recorded.out;
        const std::string rgb = testing_support::decode_video_frames(file);
        ASSERT_FALSE(rgb.empty());
        ASSERT_EQ(rgb.size() % (3 * pc::SCREEN_PIXELS), 0u);
        const size_t frames = rgb.size() / (3 * pc::SCREEN_PIXELS);
        // When the page exports the same run at the same rate
        const std::vector<web::RgbaPicture> file_frames = exported(c.fps, how);
        // Then it has as many frames, ceil(frames x fps / 70.086), and each
        // pixel of each the recorder's colour
        const picture::FrameRate rate =
            picture::frame_rate_of_thousandths(std::llround(c.fps * picture::FPS_UNITS));
        EXPECT_EQ(static_cast<int64_t>(frames), picture::output_frames_before(rate, DEMO_FRAMES));
        ASSERT_EQ(file_frames.size(), frames);
        for (size_t k = 0; k < frames; ++k) {
            const web::RgbaPicture& page = file_frames[k];
            size_t differing = 0;
            for (size_t i = 0; i < pc::SCREEN_PIXELS; ++i) {
                const auto* native =
                    reinterpret_cast<const uint8_t*>(rgb.data()) + (k * pc::SCREEN_PIXELS + i) * 3;
                const uint32_t want = uint32_t{native[0]} | uint32_t{native[1]} << 8 |
                                      uint32_t{native[2]} << 16 | 0xFF000000u;
                if (page[i] != want) ++differing;
            }
            EXPECT_EQ(differing, 0u) << "file frame " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, ExportEqualsRecord,
                         ::testing::Values(RateCase{"film_24", 24}, RateCase{"pal_25", 25},
                                           RateCase{"fps_30", 30}, RateCase{"pal_50", 50},
                                           RateCase{"fps_60", 60}, RateCase{"ntsc_59_94", 59.94},
                                           RateCase{"about_the_demos_70_086", 70.086},
                                           RateCase{"fps_100", 100}, RateCase{"fps_144", 144}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
