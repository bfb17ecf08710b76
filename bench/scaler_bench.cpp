// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The window's drawing on the CPU, per frame: the sharp scaler bringing a
// 640x480 and a 960x720 target from one of the demo's frames to the next
// (the star field and the scroller, once the logo is up), as the window does
// when no graphics card draws it. What the X server then does with the
// changed rows is not in it (bench/window_cpu.sh measures the whole window).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "bench_data.hpp"
#include "picture/sharp_scaler.hpp"
#include "support/fixtures.hpp"
#include "support/recording.hpp"

namespace {

constexpr int FIRST_FRAME = 700;  // the logo is up, the scroller runs
constexpr int FRAMES = 300;

std::vector<pc::Picture> demo_frames() {
    testing_support::TempDir scratch;
    const std::filesystem::path data = bench::data_directory(scratch);
    std::vector<pc::Picture> frames = testing_support::record(data, FIRST_FRAME + FRAMES).frames;
    frames.erase(frames.begin(), frames.begin() + std::min<size_t>(FIRST_FRAME, frames.size()));
    return frames;
}

void BM_SharpScalerDemoFrame(benchmark::State& state) {
    static const std::vector<pc::Picture> frames = demo_frames();
    const auto width = static_cast<int>(state.range(0));
    const auto height = static_cast<int>(state.range(1));
    std::array<uint32_t, 16> palette{};
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = 0xFF000000u | (i * 0x0A0B0Cu);
    picture::SharpScaler scaler;
    scaler.resize(width, height, true);
    scaler.set_palette(palette);
    std::vector<uint32_t> target(static_cast<size_t>(width) * height);
    // The machine's picture, as the window gets it: one buffer, each frame in turn.
    pc::Picture picture = frames.front();
    scaler.draw(picture, reinterpret_cast<uint8_t*>(target.data()), width * 4);
    size_t next = 1;
    for (auto _ : state) {
        picture = frames[next];
        next = next + 1 < frames.size() ? next + 1 : 0;
        scaler.draw(picture, reinterpret_cast<uint8_t*>(target.data()), width * 4);
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(BM_SharpScalerDemoFrame)->Args({640, 480})->Args({960, 720});

}  // namespace
