// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The recorders' colour conversions alone, on one of the demo's frames, for
// each vector path this CPU runs: the YUV planes of the video writer and the
// Y4M writer at the default 2x2 (and the chat preset's 640x480, whose rows
// are not whole multiples), and Matroska's RGB rows at 2x2. Pixels a second
// of the output frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "bench_data.hpp"
#include "pc/simd_path.hpp"
#include "picture/frame_map.hpp"
#include "picture/rgb_rows.hpp"
#include "picture/yuv_planes.hpp"
#include "record/video_colours.hpp"
#include "support/fixtures.hpp"
#include "support/recording.hpp"

namespace {

constexpr int SETTLED_FRAME = 300;  // logo, stars and letters all on screen

const pc::Picture& demo_frame() {
    static const pc::Picture frame = [] {
        testing_support::TempDir scratch;
        const std::filesystem::path data = bench::data_directory(scratch);
        return testing_support::record(data, SETTLED_FRAME + 1).frames.back();
    }();
    return frame;
}

pc::SimdPath path_of(const benchmark::State& state) {
    return static_cast<pc::SimdPath>(state.range(0));
}

void for_each_path(benchmark::internal::Benchmark* bench) {
    for (const pc::SimdPath path : pc::simd_paths()) {
        bench->Arg(static_cast<int>(path));
    }
}

void BM_YuvPlanes(benchmark::State& state, int width, int height) {
    const picture::FrameMap map(width, height);
    const record::YuvPalette palette = record::make_yuv_palette();
    picture::YuvColours colours;
    for (size_t i = 0; i < palette.size(); ++i) {
        colours.luma[i] = palette[i].luma;
        colours.cb64[i] = static_cast<uint16_t>(palette[i].cb64);
        colours.cr64[i] = static_cast<uint16_t>(palette[i].cr64);
    }
    const auto chroma_width = static_cast<size_t>(width + 1) / 2;
    const auto chroma_height = static_cast<size_t>(height + 1) / 2;
    std::vector<uint8_t> luma(static_cast<size_t>(width) * static_cast<size_t>(height));
    std::vector<uint8_t> cb(chroma_width * chroma_height);
    std::vector<uint8_t> cr(chroma_width * chroma_height);
    const picture::YuvPlanes planes{
        {luma, static_cast<size_t>(width)}, {cb, chroma_width}, {cr, chroma_width}};
    for (auto _ : state) {
        picture::fill_yuv_planes(demo_frame(), colours, map, planes, path_of(state));
        benchmark::DoNotOptimize(luma.data());
    }
    state.SetLabel(std::string(pc::simd_path_name(path_of(state))));
    state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK_CAPTURE(BM_YuvPlanes, 640x400, 640, 400)->Apply(for_each_path);
BENCHMARK_CAPTURE(BM_YuvPlanes, 640x480, 640, 480)->Apply(for_each_path);

void BM_RgbRows(benchmark::State& state) {
    constexpr int WIDTH = 640;
    constexpr int HEIGHT = 400;
    constexpr size_t CHANNELS = 3;
    const picture::FrameMap map(WIDTH, HEIGHT);
    picture::RgbColours colours;
    std::copy(pc::DEFAULT_PALETTE.begin(), pc::DEFAULT_PALETTE.end(), colours.rgb.begin());
    std::vector<uint8_t> rgb(CHANNELS * WIDTH * HEIGHT);
    const picture::Plane plane{rgb, CHANNELS * WIDTH};
    for (auto _ : state) {
        picture::fill_rgb_rows(demo_frame(), colours, map, plane, path_of(state));
        benchmark::DoNotOptimize(rgb.data());
    }
    state.SetLabel(std::string(pc::simd_path_name(path_of(state))));
    state.SetItemsProcessed(state.iterations() * WIDTH * HEIGHT);
}
BENCHMARK(BM_RgbRows)->Apply(for_each_path);

}  // namespace
