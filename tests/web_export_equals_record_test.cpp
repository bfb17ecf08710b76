// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The page's export at another rate than the demo's against the program a
// user runs for the same file, `zeptool record --fps RATE --resample
// drop|blend` into lossless RGB Matroska, decoded by ffmpeg: the same number
// of frames and each frame the same to the byte, at rates below the demo's,
// at and about it and above it, dropped and blended; and where the demo
// ends itself before the frames asked for, the same last frames.
#include <gtest/gtest.h>

#include <algorithm>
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

picture::FrameRate rate_of(double fps) {
    return picture::frame_rate_of_thousandths(std::llround(fps * picture::FPS_UNITS));
}

// The page's export of the run, as the module's export entry runs it.
std::vector<web::RgbaPicture> exported(double fps, picture::Resample how, const std::string& keys) {
    web::ExportOptions options;
    options.demo_frames = DEMO_FRAMES;
    options.file_rate = rate_of(fps);
    options.resample = how;
    options.keys = run::parse_key_script(keys);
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

const char* name_of(picture::Resample how) {
    return how == picture::Resample::Blend ? "blend" : "drop";
}

class ExportAgainstRecord : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!testing_support::have_video_tools()) GTEST_SKIP() << "needs ffprobe and ffmpeg";
    }

    // The file `zeptool record` makes of the run with `keys`, which exits
    // with `status`, decoded to RGB.
    std::string recorded(double fps, picture::Resample how, const std::string& keys, int status) {
        const fs::path file = dir_ / (std::string(name_of(how)) + ".mkv");
        const testing_support::Shell run = testing_support::shell(
            testing_support::quoted(fs::path(ZEP_BINARY_DIR) / "zeptool") + " record --data " +
            testing_support::quoted(default_data()) + " --frames " + std::to_string(DEMO_FRAMES) +
            " --keys " + keys + " --fps " + std::to_string(fps) + " --resample " + name_of(how) +
            " --scale 1 -o " + testing_support::quoted(file) + " 2>&1");
        EXPECT_EQ(run.status, status) << run.out;
        return testing_support::decode_video_frames(file);
    }

    // The page's export of the run against the recorder's file, frame for
    // frame and pixel for pixel; the number of file frames.
    size_t expect_the_recorders(double fps, picture::Resample how, const std::string& keys,
                                int status) {
        SCOPED_TRACE(name_of(how));
        // Given the file `zeptool record` makes of the run
        const std::string rgb = recorded(fps, how, keys, status);
        EXPECT_FALSE(rgb.empty());
        EXPECT_EQ(rgb.size() % (3 * pc::SCREEN_PIXELS), 0u);
        const size_t frames = rgb.size() / (3 * pc::SCREEN_PIXELS);
        // When the page exports the same run at the same rate
        const std::vector<web::RgbaPicture> file_frames = exported(fps, how, keys);
        // Then it has as many frames, and each pixel of each the recorder's colour
        EXPECT_EQ(file_frames.size(), frames);
        for (size_t k = 0; k < std::min(frames, file_frames.size()); ++k) {
            size_t differing = 0;
            for (size_t i = 0; i < pc::SCREEN_PIXELS; ++i) {
                const auto* native =
                    reinterpret_cast<const uint8_t*>(rgb.data()) + (k * pc::SCREEN_PIXELS + i) * 3;
                const uint32_t want = uint32_t{native[0]} | uint32_t{native[1]} << 8 |
                                      uint32_t{native[2]} << 16 | 0xFF000000u;
                if (file_frames[k][i] != want) ++differing;
            }
            EXPECT_EQ(differing, 0u) << "file frame " << k;
        }
        return frames;
    }

    testing_support::TempDir dir_;
};

struct RateCase {
    const char* name;
    double fps;
};

class ExportEqualsRecord : public ExportAgainstRecord,
                           public ::testing::WithParamInterface<RateCase> {};

TEST_P(ExportEqualsRecord, GivesTheRecordersFramesDroppedAndBlended) {
    const RateCase& c = GetParam();
    for (const picture::Resample how : {picture::Resample::Drop, picture::Resample::Blend}) {
        // ceil(frames x fps / 70.086) of them
        EXPECT_EQ(static_cast<int64_t>(expect_the_recorders(c.fps, how, KEYS, 0)),
                  picture::output_frames_before(rate_of(c.fps), DEMO_FRAMES))
            << name_of(how);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, ExportEqualsRecord,
                         ::testing::Values(RateCase{"film_24", 24}, RateCase{"pal_25", 25},
                                           RateCase{"fps_30", 30}, RateCase{"pal_50", 50},
                                           RateCase{"fps_60", 60}, RateCase{"ntsc_59_94", 59.94},
                                           RateCase{"about_the_demos_70_086", 70.086},
                                           RateCase{"fps_100", 100}, RateCase{"fps_144", 144}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExportAgainstRecord, ADemoThatEndsItselfEndsWithTheRecordersLastFrames) {
    // Esc ends the demo after frame 100, before the 180 asked for: zeptool
    // record says so (status 3) and keeps the frames it has; the export's
    // last file frames, still due when the run ended, are the same.
    constexpr int64_t LAST_FRAME = 100;
    const std::string keys = std::to_string(LAST_FRAME) + ":esc";
    for (const double fps : {24.0, 100.0}) {
        for (const picture::Resample how : {picture::Resample::Drop, picture::Resample::Blend}) {
            EXPECT_EQ(static_cast<int64_t>(expect_the_recorders(fps, how, keys, 3)),
                      picture::output_frames_before(rate_of(fps), LAST_FRAME + 1))
                << fps << " a second, " << name_of(how);
        }
    }
}

}  // namespace
