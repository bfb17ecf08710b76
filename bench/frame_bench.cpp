// One whole headless frame of the demo (the pass and the scan-out that hands
// the picture to the host) next to the unavoidable memory work of a frame:
// copying 4 x 8000 plane bytes and turning 8000 x 4 plane bytes into 64000
// colour indices. Read the ratio of the two in one run; the frame should cost
// no more than twice the baseline.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "pc/monitor.hpp"
#include "run/headless_run.hpp"
#include "support/fixtures.hpp"

namespace {

// The default data set from the build, or a small stand-in when it is missing.
std::filesystem::path data_directory(testing_support::TempDir& scratch) {
    const std::filesystem::path built = std::filesystem::path(ZEP_BINARY_DIR) / "data";
    if (std::filesystem::exists(built / "ZEP.QX1")) return built;
    testing_support::write_data_set(scratch.path(), testing_support::DataSet{});
    return scratch.path();
}

void BM_DemoFrame(benchmark::State& state) {
    testing_support::TempDir scratch;
    run::HeadlessRun run;
    run.data_dir = data_directory(scratch);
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

constexpr std::array<uint64_t, 256> make_spread_table() {
    std::array<uint64_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        uint64_t spread = 0;
        for (int bit = 0; bit < 8; ++bit) {
            if (byte & (0x80 >> bit)) spread |= uint64_t{1} << (8 * bit);
        }
        table[static_cast<size_t>(byte)] = spread;
    }
    return table;
}

void BM_FrameMemoryBaseline(benchmark::State& state) {
    constexpr size_t PAGE = 8000;
    static constexpr std::array<uint64_t, 256> spread = make_spread_table();
    std::vector<uint8_t> logo(4 * PAGE);
    std::vector<uint8_t> page(4 * PAGE);
    for (size_t i = 0; i < logo.size(); ++i) logo[i] = static_cast<uint8_t>(i * 37 + 11);
    pc::Picture picture{};
    for (auto _ : state) {
        for (int plane = 0; plane < 4; ++plane) {
            std::memcpy(page.data() + plane * PAGE, logo.data() + plane * PAGE, PAGE);
        }
        benchmark::ClobberMemory();
        for (size_t offset = 0; offset < PAGE; ++offset) {
            const uint64_t eight = spread[page[offset]] | spread[page[PAGE + offset]] << 1 |
                                   spread[page[2 * PAGE + offset]] << 2 |
                                   spread[page[3 * PAGE + offset]] << 3;
            std::memcpy(picture.data() + 8 * offset, &eight, 8);
        }
        benchmark::DoNotOptimize(picture.data());
    }
}
BENCHMARK(BM_FrameMemoryBaseline);

}  // namespace

BENCHMARK_MAIN();
