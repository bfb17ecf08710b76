// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Frames a second of the video writer for each container, encoding five
// seconds of the demo (taken once, before timing) at the default settings:
// the file opened, every frame encoded and the file finished. Wall-clock
// time, since the encoders work on several threads; compare items_per_second
// with zeptool's raw output (bench/record_speed.sh).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench_data.hpp"
#include "record/video_writer.hpp"
#include "run/headless_run.hpp"
#include "support/fixtures.hpp"
#include "support/recording.hpp"

namespace {

constexpr int BENCH_FRAMES = 350;  // five seconds of the demo

const std::vector<pc::Picture>& demo_frames() {
    static const std::vector<pc::Picture> frames = [] {
        testing_support::TempDir scratch;
        return testing_support::record(bench::data_directory(scratch), BENCH_FRAMES).frames;
    }();
    return frames;
}

void BM_VideoWriter(benchmark::State& state, const std::string& extension) {
    const std::vector<pc::Picture>& frames = demo_frames();
    testing_support::TempDir dir;
    const std::filesystem::path path = dir / ("bench" + extension);
    for (auto _ : state) {
        const std::unique_ptr<record::FrameWriter> writer = record::open_video_writer(path);
        for (const pc::Picture& picture : frames) writer->add_frame(picture);
        writer->finish();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(frames.size()));
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK_CAPTURE(BM_VideoWriter, mp4, std::string(".mp4"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_VideoWriter, webm, std::string(".webm"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_VideoWriter, mkv, std::string(".mkv"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
