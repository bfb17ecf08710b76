// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The page's export of 7009 demo frames (100 seconds) as the module runs it,
// natively, with a sink that takes each file frame and keeps nothing: every
// frame at the demo's rate, and 60 a second dropped and blended. The figure
// is the demo and the resampling alone; the browser's encoder comes on top.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>

#include "bench_data.hpp"
#include "demo/driver/demo.hpp"
#include "pc/machine.hpp"
#include "picture/frame_resampler.hpp"
#include "run/session.hpp"
#include "support/fixtures.hpp"
#include "web/export_monitor.hpp"

namespace {

constexpr int EXPORTED_FRAMES = 7009;

class TakingSink final : public web::ExportSink {
  public:
    bool take(const web::RgbaPicture& picture, uint64_t) override {
        benchmark::DoNotOptimize(picture.data());
        return true;
    }
};

// range(0): 0 every frame, 1 dropped to 60, 2 blended to 60.
void BM_PageExport(benchmark::State& state) {
    testing_support::TempDir scratch;
    const run::RunSetup setup{bench::data_directory(scratch), std::nullopt, pc::ClockKind::Virtual};
    web::ExportOptions options;
    options.demo_frames = EXPORTED_FRAMES;
    if (state.range(0) > 0) {
        options.file_rate = picture::FrameRate{60, 1};
        options.resample = state.range(0) == 2 ? picture::Resample::Blend : picture::Resample::Drop;
    }
    uint64_t file_frames = 0;
    for (auto _ : state) {
        TakingSink sink;
        web::ExportMonitor monitor(sink, options);
        run::run_demo(setup, monitor, [&](demo::Demo& demo) {
            monitor.deliver_scripted_keys(0, demo.machine.keyboard);
        });
        monitor.finish();
        file_frames = monitor.file_frames();
    }
    state.counters["file_frames"] = static_cast<double>(file_frames);
    state.SetItemsProcessed(state.iterations() * EXPORTED_FRAMES);
}
BENCHMARK(BM_PageExport)
    ->ArgName("every0_drop1_blend2")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
