// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// A raw recording of 6000 frames into memory (a file on /dev/shm) next to
// its floor: the unavoidable work of those frames, that is for each one the
// latched copy of an 8000-word logo frame onto the page, the scan-out of the
// page into 64000 colour indices and the write of those bytes to the file.
// Read the ratio of the two in one run: how close the recorder, with the
// demo, the machine and the writer around that work, comes to it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_data.hpp"
#include "pc/monitor.hpp"
#include "pc/page_geometry.hpp"
#include "pc/scanout.hpp"
#include "record/raw_writer.hpp"
#include "run/headless_run.hpp"
#include "support/fixtures.hpp"

namespace {

constexpr int RECORDED_FRAMES = 6000;
// tmpfs: the writes cost what copying into the page cache costs, no disk.
const std::filesystem::path MEMORY_DIRECTORY = "/dev/shm";

std::filesystem::path scratch_file(const std::string& name) {
    return MEMORY_DIRECTORY / ("zep-bench-" + std::to_string(::getpid()) + "-" + name);
}

void BM_RawRecording(benchmark::State& state) {
    testing_support::TempDir scratch;
    run::HeadlessRun run;
    run.data_dir = bench::data_directory(scratch);
    run.frames = RECORDED_FRAMES;
    run.console = [](std::string_view) {};
    const std::filesystem::path path = scratch_file("raw.raw");
    for (auto _ : state) {
        const std::unique_ptr<record::FrameWriter> writer = record::open_raw_writer(path);
        run::run_headless(
            run, [&writer](int, const pc::Picture& picture) { writer->add_frame(picture); });
        writer->finish();
    }
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations() * RECORDED_FRAMES);
}
BENCHMARK(BM_RawRecording)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawRecordingFloor(benchmark::State& state) {
    static std::array<uint32_t, pc::PLANE_BYTES> memory{};
    for (uint32_t offset = 0; offset < memory.size(); ++offset) {
        memory[offset] = offset * 2654435761u + 0x9E3779B9u;
    }
    constexpr uint32_t LOGO_FRAME = 0x4000;
    static pc::Picture picture{};
    const std::filesystem::path path = scratch_file("floor.raw");
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) {
            state.SkipWithError("cannot open a file in /dev/shm");
            break;
        }
        for (int frame = 0; frame < RECORDED_FRAMES; ++frame) {
            std::memcpy(memory.data(), memory.data() + LOGO_FRAME,
                        pc::PAGE_PLANE_BYTES * sizeof(uint32_t));
            benchmark::ClobberMemory();
            pc::scan_out(memory, 0, picture);
            if (::write(fd, picture.data(), picture.size()) !=
                static_cast<ssize_t>(picture.size())) {
                state.SkipWithError("cannot write to /dev/shm");
                break;
            }
        }
        ::close(fd);
    }
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations() * RECORDED_FRAMES);
}
BENCHMARK(BM_RawRecordingFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
