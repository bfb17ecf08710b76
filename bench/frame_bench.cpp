// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// One whole headless frame of the demo (the pass and the scan-out that hands
// the picture to the host) next to the unavoidable memory work of a frame:
// copying the 8000 four-plane words of a logo frame and turning them into
// 64000 colour indices. Read the ratio of the two in one run.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "bench_data.hpp"
#include "pc/monitor.hpp"
#include "pc/page_geometry.hpp"
#include "pc/scanout.hpp"
#include "run/headless_run.hpp"
#include "support/fixtures.hpp"

namespace {

void BM_DemoFrame(benchmark::State& state) {
    testing_support::TempDir scratch;
    run::HeadlessRun run;
    run.data_dir = bench::data_directory(scratch);
    run.frames = 1 << 30;
    run.console = [](std::string_view) {};
    // Every displayed frame is one iteration: the sink ends the run when the
    // benchmark has measured enough of them.
    run::run_headless(run, [&state](int, const pc::Picture& picture) {
        benchmark::DoNotOptimize(picture.data());
        if (!state.KeepRunning()) throw pc::RunEnded{};
    });
}
BENCHMARK(BM_DemoFrame);

// The floor of a frame in the adapter's own layout (one 32-bit word per
// offset, byte k = plane k): the latched copy of an 8000-word logo frame
// onto the page, all planes enabled, and the scan-out of those 8000 words
// into 64000 colour indices on the fastest scan-out path.
void BM_FrameMemoryFloor(benchmark::State& state) {
    static std::array<uint32_t, pc::PLANE_BYTES> memory{};
    for (uint32_t offset = 0; offset < memory.size(); ++offset) {
        memory[offset] = offset * 2654435761u + 0x9E3779B9u;
    }
    constexpr uint32_t PAGE_WORDS = pc::PAGE_PLANE_BYTES;
    constexpr uint32_t LOGO_FRAME = 0x4000;
    static pc::Picture picture{};
    for (auto _ : state) {
        std::memcpy(memory.data(), memory.data() + LOGO_FRAME, PAGE_WORDS * sizeof(uint32_t));
        benchmark::ClobberMemory();
        pc::scan_out(memory, 0, picture);
        benchmark::DoNotOptimize(picture.data());
    }
}
BENCHMARK(BM_FrameMemoryFloor);

}  // namespace

BENCHMARK_MAIN();
