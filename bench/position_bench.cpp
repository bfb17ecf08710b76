// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// Going to a position of the demo: a timeline that has played the first ten
// minutes (its snapshots kept) goes to a position and shows the frame after
// it. Each position is the worst of its stretch, the frame before the next
// snapshot, so that all but one of the stretch's frames are replayed; the
// positions walk through the ten minutes. The wanted bound is 50 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench_data.hpp"
#include "pc/machine.hpp"
#include "pc/monitor.hpp"
#include "run/demo_timeline.hpp"

namespace {

constexpr uint64_t TEN_MINUTES = 42052;  // frames at 70.086 a second

// Plays the timeline up to `last`, then ends the run at the first frame shown.
class Until final : public pc::Monitor {
  public:
    explicit Until(uint64_t last) : last_(last) {}
    void attached_to(pc::Machine* machine) override { machine_ = machine; }
    void show_frame(const pc::Picture& picture, pc::Keyboard&) override {
        benchmark::DoNotOptimize(picture.data());
        if (machine_->frames_shown() >= last_) throw pc::RunEnded{};
    }
    void console_output(std::string_view) override {}

  private:
    uint64_t last_;
    pc::Machine* machine_ = nullptr;
};

void BM_GoToPosition(benchmark::State& state) {
    testing_support::TempDir scratch;
    run::RunSetup setup;
    setup.data_dir = bench::data_directory(scratch);
    run::DemoTimeline timeline(setup);
    Until played(TEN_MINUTES);
    timeline.run(played);
    uint64_t stretch = 0;
    for (auto _ : state) {
        const uint64_t position = (stretch + 1) * run::SNAPSHOT_FRAMES - 1;
        stretch = position + run::SNAPSHOT_FRAMES < TEN_MINUTES ? stretch + 1 : 0;
        timeline.go_to(position);
        Until first(0);
        timeline.run(first);
    }
    state.counters["snapshots"] = static_cast<double>(timeline.snapshots());
}
BENCHMARK(BM_GoToPosition)->Unit(benchmark::kMillisecond);

}  // namespace
