// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// Several demos in one process, as several recordings run side by side: each
// shows exactly the frames it shows alone, whether the demos take turns pass
// by pass on one thread or run on threads of their own (this test also runs
// under ThreadSanitizer, with the recorders' tests).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "driver/demo.hpp"
#include "pc/keyboard.hpp"
#include "pc/monitor.hpp"
#include "run/headless_run.hpp"
#include "run/key_script.hpp"

namespace {

constexpr int FRAMES = 400;

uint64_t fnv1a(const pc::Picture& picture) {
    uint64_t hash = 14695981039346656037ull;
    for (const uint8_t pixel : picture) {
        hash ^= pixel;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Two runs that differ in all the demo keeps: text (with a fly-off early on
// in one), keys and so speed.
run::HeadlessRun run_of(int which) {
    run::HeadlessRun run;
    run.data_dir = ZEP_BINARY_DIR "/data";
    run.frames = FRAMES;
    run.console = [](std::string_view) {};
    if (which == 1) {
        const std::string text = "SIDE BY SIDE d ZEP g AND b MORE c z";
        run.text = std::vector<uint8_t>(text.begin(), text.end());
        run.text->push_back(0);
        run.keys = run::parse_key_script("0:+,0:+,90:-");
    } else {
        run.keys = run::parse_key_script("30:-,31:-,200:+");
    }
    return run;
}

std::vector<uint64_t> alone(const run::HeadlessRun& run) {
    std::vector<uint64_t> hashes;
    run::run_headless(run,
                      [&](int, const pc::Picture& picture) { hashes.push_back(fnv1a(picture)); });
    return hashes;
}

// Keeps each frame's hash and puts the run's scripted keys into the buffer,
// as the headless monitor does; never ends the run itself.
class Collector final : public pc::Monitor {
  public:
    explicit Collector(const run::HeadlessRun& run) : keys_(run.keys) {}
    void deliver(int frame, pc::Keyboard& keyboard) {
        for (const run::ScriptedKey& key : keys_) {
            if (key.frame == frame) keyboard.push(key.key_word);
        }
    }
    void show_frame(const pc::Picture& picture, pc::Keyboard& keyboard) override {
        hashes.push_back(fnv1a(picture));
        deliver(static_cast<int>(hashes.size()), keyboard);
    }
    void console_output(std::string_view) override {}
    std::vector<uint64_t> hashes;

  private:
    std::vector<run::ScriptedKey> keys_;
};

TEST(SeveralDemos, TakingTurnsPassByPassEachShowsItsFramesAsAlone) {
    const std::vector<run::HeadlessRun> runs{run_of(0), run_of(1)};
    const std::vector<uint64_t> first_alone = alone(runs[0]);
    const std::vector<uint64_t> second_alone = alone(runs[1]);
    ASSERT_EQ(first_alone.size(), static_cast<size_t>(FRAMES));
    ASSERT_NE(first_alone, second_alone);

    std::vector<std::unique_ptr<demo::Demo>> demos;
    std::vector<std::unique_ptr<Collector>> monitors;
    for (const run::HeadlessRun& run : runs) {
        demos.push_back(run::make_demo(run));
        monitors.push_back(std::make_unique<Collector>(run));
        demos.back()->machine.attach_monitor(monitors.back().get());
        monitors.back()->deliver(0, demos.back()->machine.keyboard);
        ASSERT_TRUE(demos.back()->start_up());
    }
    // One pass of each in turn (a pass shows one frame, a fly-off's more).
    while (monitors[0]->hashes.size() < FRAMES || monitors[1]->hashes.size() < FRAMES) {
        for (size_t i = 0; i < demos.size(); ++i) {
            if (monitors[i]->hashes.size() < FRAMES) {
                ASSERT_FALSE(demos[i]->run_pass());
            }
        }
    }
    monitors[0]->hashes.resize(FRAMES);
    monitors[1]->hashes.resize(FRAMES);
    EXPECT_EQ(monitors[0]->hashes, first_alone);
    EXPECT_EQ(monitors[1]->hashes, second_alone);
    for (const auto& d : demos) d->machine.attach_monitor(nullptr);
}

TEST(SeveralDemos, OnThreadsOfTheirOwnEachShowsItsFramesAsAlone) {
    const std::vector<run::HeadlessRun> runs{run_of(0), run_of(1), run_of(0), run_of(1)};
    const std::vector<uint64_t> first_alone = alone(runs[0]);
    const std::vector<uint64_t> second_alone = alone(runs[1]);

    std::vector<std::vector<uint64_t>> together(runs.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < runs.size(); ++i) {
        threads.emplace_back([&, i] { together[i] = alone(runs[i]); });
    }
    for (std::thread& thread : threads) thread.join();
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(together[i], i % 2 == 0 ? first_alone : second_alone) << "run " << i;
    }
}

}  // namespace
