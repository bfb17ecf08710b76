// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The cost of the window's blend pacing per refresh: two frames of the demo
// mixed into one 0RGB picture. At 60 refreshes a second, the figure times 60
// is the share of a core blend adds to what every mode costs.
#include <benchmark/benchmark.h>

#include "picture/picture_blend.hpp"
#include "support/fixtures.hpp"

namespace {

void BM_BlendTwoFrames(benchmark::State& state) {
    const pc::Picture newer = testing_support::pattern(3);
    const pc::Picture older = testing_support::pattern(4);
    picture::XrgbPicture mixed{};
    for (auto _ : state) {
        picture::blend_pictures(newer, older, 96, mixed);
        benchmark::DoNotOptimize(mixed.data());
    }
}
BENCHMARK(BM_BlendTwoFrames);

}  // namespace
