// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The page's export runs without a browser: the frames a file gets from the
// export monitor against the headless recorder's frames of the same run -
// every frame at the demo's rate, the recorder's choice of frames at 60 a
// second, mixes of neighbouring frames when blended - with scripted keys,
// and a cancel that ends the run where the sink said so.
#include "web/export_monitor.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "demo/driver/demo.hpp"
#include "pc/machine.hpp"
#include "pc/timing.hpp"
#include "run/headless_run.hpp"
#include "run/key_script.hpp"
#include "run/session.hpp"
#include "support/test_machine.hpp"

namespace {

constexpr int DEMO_FRAMES = 150;
constexpr uint64_t FILE_FPS = 60;

std::filesystem::path default_data() {
    return std::filesystem::path(ZEP_BINARY_DIR) / "data";
}

uint32_t rgba(const pc::Rgb& c) {
    return uint32_t{c.r} | uint32_t{c.g} << 8 | uint32_t{c.b} << 16 | 0xFF000000u;
}

// The headless recorder's frames as RGBA pictures.
std::vector<web::RgbaPicture> recorded(int frames, const std::vector<run::ScriptedKey>& keys = {}) {
    run::HeadlessRun headless;
    headless.data_dir = default_data();
    headless.frames = frames;
    headless.keys = keys;
    headless.console = [](std::string_view) {};
    std::vector<web::RgbaPicture> pictures;
    run::run_headless(headless, [&](int, const pc::Picture& picture) {
        web::RgbaPicture& out = pictures.emplace_back();
        for (size_t i = 0; i < picture.size(); ++i)
            out[i] = rgba(pc::DEFAULT_PALETTE[picture[i] & 0x0F]);
    });
    return pictures;
}

class KeepingSink final : public web::ExportSink {
  public:
    uint64_t cancel_at = UINT64_MAX;
    std::vector<web::RgbaPicture> pictures;
    bool take(const web::RgbaPicture& picture, uint64_t index) override {
        EXPECT_EQ(index, pictures.size());
        if (index == cancel_at) return false;
        pictures.push_back(picture);
        return true;
    }
};

struct Exported {
    std::vector<web::RgbaPicture> pictures;
    uint64_t file_frames = 0;
    bool cancelled = false;
};

Exported exported(web::ExportOptions options, uint64_t cancel_at = UINT64_MAX) {
    KeepingSink sink;
    sink.cancel_at = cancel_at;
    web::ExportMonitor monitor(sink, options);
    const run::RunSetup setup{default_data(), std::nullopt, pc::ClockKind::Virtual};
    run::run_demo(setup, monitor, [&](demo::Demo& demo) {
        monitor.deliver_scripted_keys(0, demo.machine.keyboard);
    });
    return {std::move(sink.pictures), monitor.file_frames(), monitor.cancelled()};
}

web::ExportOptions at_file_rate(picture::Resample how) {
    web::ExportOptions options;
    options.demo_frames = DEMO_FRAMES;
    options.file_rate = picture::FrameRate{static_cast<int64_t>(FILE_FPS), 1};
    options.resample = how;
    return options;
}

// The demo's frame on the screen when file frame k begins, as the recorder
// resamples: floor(k x 70.086 / fps).
size_t shown_frame(uint64_t k) {
    return static_cast<size_t>(k * pc::FRAME_RATE_NUMERATOR /
                               (pc::FRAME_RATE_DENOMINATOR * FILE_FPS));
}

// File frames that show the first N frames at the file's rate: ceil(N x fps / 70.086).
uint64_t file_frames_for(uint64_t demo_frames) {
    const uint64_t numerator = demo_frames * FILE_FPS * pc::FRAME_RATE_DENOMINATOR;
    return (numerator + pc::FRAME_RATE_NUMERATOR - 1) / pc::FRAME_RATE_NUMERATOR;
}

TEST(ExportMonitor, GivesEveryFrameOfTheRecorderAtTheDemosRate) {
    web::ExportOptions options;
    options.demo_frames = DEMO_FRAMES;
    const Exported file = exported(options);
    const auto want = recorded(DEMO_FRAMES);
    ASSERT_EQ(file.pictures.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(file.pictures[i], want[i]) << "frame " << i;
}

TEST(ExportMonitor, KeepsTheRecordersFramesAtSixtyASecond) {
    const Exported file = exported(at_file_rate(picture::Resample::Drop));
    const auto demo = recorded(DEMO_FRAMES);
    ASSERT_EQ(file.pictures.size(), file_frames_for(DEMO_FRAMES));
    for (uint64_t k = 0; k < file.pictures.size(); ++k) {
        EXPECT_EQ(file.pictures[k], demo[shown_frame(k)]) << "file frame " << k;
    }
}

TEST(ExportMonitor, BlendsNeighbouringFramesAtSixtyASecond) {
    const Exported file = exported(at_file_rate(picture::Resample::Blend));
    const auto demo = recorded(DEMO_FRAMES);
    ASSERT_EQ(file.pictures.size(), file_frames_for(DEMO_FRAMES));
    size_t mixes = 0;
    for (uint64_t k = 0; k < file.pictures.size(); ++k) {
        // A refresh mixes two neighbouring frames of the ones it covers: the
        // one on the screen as it begins and the next, or (where it covers
        // three) the next two. Each channel of each pixel lies between theirs.
        const size_t first = shown_frame(k);
        const auto between = [&](size_t older) {
            const size_t newer = std::min(older + 1, demo.size() - 1);
            bool mixed = false;
            for (size_t i = 0; i < pc::SCREEN_PIXELS; ++i) {
                for (int shift = 0; shift < 24; shift += 8) {
                    const uint32_t a = demo[older][i] >> shift & 0xFF;
                    const uint32_t b = demo[newer][i] >> shift & 0xFF;
                    const uint32_t c = file.pictures[k][i] >> shift & 0xFF;
                    if (c < std::min(a, b) || c > std::max(a, b)) return std::optional<bool>{};
                    mixed = mixed || (c != a && c != b);
                }
            }
            return std::optional<bool>{mixed};
        };
        std::optional<bool> mixed = between(first);
        if (!mixed && first + 1 < demo.size()) mixed = between(first + 1);
        ASSERT_TRUE(mixed.has_value())
            << "file frame " << k << " is no mix of neighbours of frame " << first;
        if (*mixed) ++mixes;
    }
    // 60 refreshes against 70 frames: most refreshes cover two frames.
    EXPECT_GT(mixes, file.pictures.size() / 2);
}

TEST(ExportMonitor, TakesScriptedKeysAsTheRecorderDoes) {
    const std::vector<run::ScriptedKey> keys = run::parse_key_script("0:+,1:+,40:-");
    web::ExportOptions options;
    options.demo_frames = DEMO_FRAMES;
    options.keys = keys;
    EXPECT_EQ(exported(options).pictures, recorded(DEMO_FRAMES, keys));
    EXPECT_NE(recorded(DEMO_FRAMES, keys), recorded(DEMO_FRAMES));
}

TEST(ExportMonitor, ACancelEndsTheRunWhereTheSinkSaidSo) {
    constexpr uint64_t CANCEL_AT = 37;
    const Exported file = exported(at_file_rate(picture::Resample::Drop), CANCEL_AT);
    EXPECT_TRUE(file.cancelled);
    EXPECT_EQ(file.file_frames, CANCEL_AT);
    EXPECT_EQ(file.pictures.size(), CANCEL_AT);
}

}  // namespace
