// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// Copies of the demo and the timeline built on them: a demo copied between
// two passes goes on exactly as the original, and from any position the
// timeline goes to, the frames are those of a run from the start with the
// same keys, before, inside and after a fly-off, across a key and across the
// snapshots' boundaries; a scroll text swapped in while it runs is part of
// that history.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "demo/driver/demo.hpp"
#include "pc/keyboard.hpp"
#include "pc/machine.hpp"
#include "pc/monitor.hpp"
#include "run/demo_timeline.hpp"
#include "run/headless_run.hpp"
#include "run/key_script.hpp"

namespace {

constexpr int FRAMES = 1200;
// Small, so that the positions below fall on, just past and between
// snapshots, one of them inside the fly-off.
constexpr uint64_t SNAPSHOT_EVERY = 97;
// TEXT's fly-off plays frames 112 to 179 in one pass (and again 589 to 655,
// with the x of the key script typed meanwhile); the script's keys at 0, 300,
// 301, 302 and 500 change the speed, each showing from two frames on.
const std::string TEXT = "ONE TWO THREE FOUR d FIVE SIX SEVEN EIGHT b NINE c TEN z";
constexpr std::string_view KEYS = "0:+,300:+,301:+,302:-,500:-,650:x";

uint64_t fnv1a(const pc::Picture& picture) {
    uint64_t hash = 14695981039346656037ull;
    for (const uint8_t pixel : picture) {
        hash ^= pixel;
        hash *= 1099511628211ull;
    }
    return hash;
}

run::HeadlessRun headless(int frames, std::string_view keys) {
    run::HeadlessRun run;
    run.data_dir = ZEP_BINARY_DIR "/data";
    run.frames = frames;
    run.keys = run::parse_key_script(keys);
    run.text = std::vector<uint8_t>(TEXT.begin(), TEXT.end());
    run.text->push_back(0);
    run.console = [](std::string_view) {};
    return run;
}

run::RunSetup setup_of(const run::HeadlessRun& run) {
    return {run.data_dir, run.text, pc::ClockKind::Virtual};
}

// Hashes of frames 1, 2, ... of a run from the start (element k: frame k + 1).
std::vector<uint64_t> from_start(int frames, std::string_view keys) {
    std::vector<uint64_t> hashes;
    run::run_headless(headless(frames, keys),
                      [&](int, const pc::Picture& picture) { hashes.push_back(fnv1a(picture)); });
    return hashes;
}

// Keeps the hashes of the frames shown with their numbers; puts in the keys
// of a script as the headless monitor does; ends the run at frame `last`, or
// goes to `go_to` once frame `go_at` is shown.
class Watcher final : public pc::Monitor {
  public:
    Watcher(std::string_view keys, uint64_t last)
        : keys_(run::parse_key_script(keys)), last_(last) {}
    void attached_to(pc::Machine* machine) override { machine_ = machine; }
    void show_frame(const pc::Picture& picture, pc::Keyboard& keyboard) override {
        const uint64_t frame = machine_->frames_shown();
        shown.push_back({frame, fnv1a(picture)});
        if (on_frame) on_frame(frame);
        // Its keys come before it goes anywhere, as a paused page's do.
        for (const run::ScriptedKey& key : keys_) {
            if (static_cast<uint64_t>(key.frame) == frame) keyboard.push(key.key_word);
        }
        if (frame == go_at) {
            go_at = 0;
            throw run::GoTo{go_to};
        }
        if (go_at == 0 && frame >= last_) throw pc::RunEnded{};
    }
    void console_output(std::string_view) override {}

    struct Shown {
        uint64_t frame;
        uint64_t hash;
    };
    std::vector<Shown> shown;
    uint64_t go_at = 0;
    uint64_t go_to = 0;
    // Called with each frame shown, as the page's editor may act then.
    std::function<void(uint64_t)> on_frame;

  private:
    std::vector<run::ScriptedKey> keys_;
    uint64_t last_;
    pc::Machine* machine_ = nullptr;
};

// A timeline that has run the whole script once, so that its keys and
// snapshots are kept.
std::unique_ptr<run::DemoTimeline> played(const run::RunSetup& setup) {
    auto timeline = std::make_unique<run::DemoTimeline>(setup, SNAPSHOT_EVERY);
    timeline->unstarted().machine.keyboard.push(pc::KEY_PLUS);  // the script's frame 0
    Watcher first(KEYS, FRAMES);
    timeline->run(first);
    return timeline;
}

TEST(DemoCopy, ACopyBetweenTwoPassesGoesOnExactlyAsTheOriginal) {
    const run::HeadlessRun run = headless(1, "");
    // Copies at pass tops: early, right before and right after the fly-off
    // (one pass of frames 112 to 179), and long after it.
    for (const uint64_t copy_at : {1u, 60u, 111u, 179u, 500u}) {
        SCOPED_TRACE("copied after frame " + std::to_string(copy_at));
        const std::unique_ptr<demo::Demo> original = run::make_demo(run);
        Watcher watcher("", UINT64_MAX);
        original->machine.attach_monitor(&watcher);
        ASSERT_TRUE(original->start_up());
        while (original->machine.frames_shown() < copy_at) ASSERT_FALSE(original->run_pass());
        const auto copy = std::make_unique<demo::Demo>(*original);
        EXPECT_EQ(copy->machine.monitor(), nullptr) << "a copy runs without the original's monitor";

        Watcher copy_watcher("", UINT64_MAX);
        copy->machine.attach_monitor(&copy_watcher);
        const size_t before = watcher.shown.size();
        for (int pass = 0; pass < 150; ++pass) {
            ASSERT_FALSE(original->run_pass());
            ASSERT_FALSE(copy->run_pass());
        }
        ASSERT_EQ(copy_watcher.shown.size(), watcher.shown.size() - before);
        for (size_t i = 0; i < copy_watcher.shown.size(); ++i) {
            ASSERT_EQ(copy_watcher.shown[i].frame, watcher.shown[before + i].frame);
            ASSERT_EQ(copy_watcher.shown[i].hash, watcher.shown[before + i].hash) << i;
        }
        original->machine.attach_monitor(nullptr);
        copy->machine.attach_monitor(nullptr);
    }
}

TEST(DemoTimeline, FromEveryPositionGoneToTheFramesAreThoseOfARunFromTheStart) {
    const std::vector<uint64_t> reference = from_start(FRAMES, KEYS);
    ASSERT_EQ(reference.size(), static_cast<size_t>(FRAMES));
    const run::HeadlessRun run = headless(FRAMES, KEYS);
    const run::RunSetup setup = setup_of(run);
    const std::unique_ptr<run::DemoTimeline> timeline = played(setup);
    EXPECT_GT(timeline->snapshots(), 8u);

    // The start, snapshots and their neighbours, inside the fly-off, around
    // the keys, and backwards and forwards in one timeline.
    for (const uint64_t position : {0u, 1u, 96u, 97u, 98u, 111u, 130u, 150u, 179u, 299u, 300u, 301u,
                                    303u, 499u, 649u, 650u, 1000u, 5u, 1100u}) {
        SCOPED_TRACE("at frame " + std::to_string(position));
        timeline->go_to(position);
        Watcher after("", position + 40);  // the keys are the timeline's
        const run::RunOutcome outcome = timeline->run(after);
        EXPECT_FALSE(outcome.demo_ended);
        ASSERT_EQ(after.shown.size(), 40u);
        for (size_t i = 0; i < after.shown.size(); ++i) {
            ASSERT_EQ(after.shown[i].frame, position + 1 + i);
            ASSERT_EQ(after.shown[i].hash, reference[position + i]) << "frame " << position + 1 + i;
        }
        EXPECT_EQ(timeline->position(), position + 40);
    }
}

TEST(DemoTimeline, ALongRunKeepsAtMostSoManySnapshotsAndStillGoesAnywhere) {
    const std::vector<uint64_t> reference = from_start(FRAMES, KEYS);
    const run::HeadlessRun run = headless(FRAMES, KEYS);
    const run::RunSetup setup = setup_of(run);
    // A snapshot every 5 frames would be 240 of them.
    run::DemoTimeline timeline(setup, 5);
    timeline.unstarted().machine.keyboard.push(pc::KEY_PLUS);
    Watcher first(KEYS, FRAMES);
    timeline.run(first);
    EXPECT_LE(timeline.snapshots(), run::MAX_SNAPSHOTS);
    EXPECT_GT(timeline.snapshots(), run::MAX_SNAPSHOTS / 2);
    for (const uint64_t position : {3u, 150u, 301u, 777u, 1150u}) {
        timeline.go_to(position);
        Watcher after("", position + 20);
        timeline.run(after);
        ASSERT_EQ(after.shown.size(), 20u);
        for (const Watcher::Shown& shown : after.shown) {
            ASSERT_EQ(shown.hash, reference[shown.frame - 1]) << "frame " << shown.frame;
        }
    }
}

TEST(DemoTimeline, AMonitorGoesBackAndOnFromInsideARun) {
    const std::vector<uint64_t> reference = from_start(FRAMES, KEYS);
    const run::HeadlessRun run = headless(FRAMES, KEYS);
    const run::RunSetup setup = setup_of(run);
    const std::unique_ptr<run::DemoTimeline> timeline = played(setup);

    // Back from 700 to inside the fly-off, then on past the end of what was
    // played before (where no key is kept and none is typed).
    timeline->go_to(690);
    Watcher back("", 200);
    back.go_at = 700;
    back.go_to = 140;
    timeline->run(back);
    ASSERT_EQ(back.shown.size(), 10u + 60u);
    for (size_t i = 10; i < back.shown.size(); ++i) {
        ASSERT_EQ(back.shown[i].frame, 141 + (i - 10));
        ASSERT_EQ(back.shown[i].hash, reference[back.shown[i].frame - 1]);
    }
    const std::vector<uint64_t> longer = from_start(FRAMES + 300, KEYS);
    timeline->go_to(FRAMES + 200);
    Watcher on("", FRAMES + 250);
    timeline->run(on);
    ASSERT_EQ(on.shown.size(), 50u);
    EXPECT_EQ(on.shown.front().hash, longer[FRAMES + 200]);
    EXPECT_EQ(on.shown.back().hash, longer[FRAMES + 249]);
}

TEST(DemoTimeline, AKeyTypedAfterGoingBackMakesANewHistory) {
    const run::HeadlessRun run = headless(FRAMES, KEYS);
    const run::RunSetup setup = setup_of(run);
    const std::unique_ptr<run::DemoTimeline> timeline = played(setup);

    // Back to 320, a - at 350: the - at 500 and all after it are forgotten.
    timeline->go_to(320);
    Watcher again("350:-", 600);
    timeline->run(again);
    const std::vector<uint64_t> new_history = from_start(FRAMES, "0:+,300:+,301:+,302:-,350:-");
    const std::vector<uint64_t> old_history = from_start(FRAMES, KEYS);
    timeline->go_to(330);
    Watcher replay("", 800);
    timeline->run(replay);
    ASSERT_EQ(replay.shown.size(), 470u);
    bool differs_from_old = false;
    for (const Watcher::Shown& shown : replay.shown) {
        ASSERT_EQ(shown.hash, new_history[shown.frame - 1]) << "frame " << shown.frame;
        differs_from_old |= shown.hash != old_history[shown.frame - 1];
    }
    EXPECT_TRUE(differs_from_old);
    // Far on, from a snapshot of the new history.
    timeline->go_to(700);
    Watcher far("", 740);
    timeline->run(far);
    ASSERT_EQ(far.shown.size(), 40u);
    for (const Watcher::Shown& shown : far.shown) {
        ASSERT_EQ(shown.hash, new_history[shown.frame - 1]) << "frame " << shown.frame;
    }

    // A key typed at the frame a monitor goes on from is kept too.
    const std::unique_ptr<run::DemoTimeline> other = played(setup);
    other->go_to(320);
    Watcher typed_and_gone("350:-", 800);
    typed_and_gone.go_at = 350;
    typed_and_gone.go_to = 360;
    other->run(typed_and_gone);
    ASSERT_EQ(typed_and_gone.shown.size(), 30u + 440u);
    for (const Watcher::Shown& shown : typed_and_gone.shown) {
        ASSERT_EQ(shown.hash, new_history[shown.frame - 1]) << "frame " << shown.frame;
    }
}

// The text the editor swaps in, as a scroll text file's bytes with their NUL.
std::vector<uint8_t> swapped_text() {
    const std::string text = "SWAPPED IN b WHILE IT RAN d AGAIN z";
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

// Hashes of frames 1 ... `frames` of a run from the start with `keys` (one
// at frame 0 put in before the start) whose text is swapped for
// swapped_text() just after frame `swap_at` is shown (0: before the start).
std::vector<uint64_t> from_start_with_swap(const run::RunSetup& setup, int frames,
                                           std::string_view keys, uint64_t swap_at) {
    const std::unique_ptr<demo::Demo> demo = run::make_demo(setup);
    const std::vector<uint8_t> text = swapped_text();
    if (swap_at == 0) demo->set_scroll_text(text.data());
    for (const run::ScriptedKey& key : run::parse_key_script(keys)) {
        if (key.frame == 0) demo->machine.keyboard.push(key.key_word);
    }
    Watcher watcher(keys, static_cast<uint64_t>(frames));
    watcher.on_frame = [&](uint64_t frame) {
        if (frame == swap_at) demo->set_scroll_text(text.data());
    };
    run::run_attached(*demo, watcher);
    std::vector<uint64_t> hashes;
    for (const Watcher::Shown& shown : watcher.shown) hashes.push_back(shown.hash);
    return hashes;
}

TEST(DemoTimeline, ATextSwappedInIsReplayedWhereItCameAndMakesANewHistory) {
    const run::HeadlessRun run = headless(FRAMES, KEYS);
    const run::RunSetup setup = setup_of(run);
    // The reference run with a swap at a frame past every frame: the run
    // from the start itself.
    ASSERT_EQ(from_start_with_swap(setup, FRAMES, KEYS, UINT64_MAX), from_start(FRAMES, KEYS));

    struct Case {
        uint64_t back_to;  // gone back to before the swap
        uint64_t swap_at;
        std::string_view keys_kept;  // the script's keys up to the swap
        std::vector<uint64_t> positions;
    };
    const std::vector<Case> cases = {
        // Between keys: the - at 500 and the x at 650 are forgotten.
        {400, 450, "0:+,300:+,301:+,302:-", {0, 120, 420, 449, 450, 451, 485, 560, 700}},
        // Inside the second fly-off (frames 589 to 655 in one pass).
        {560, 600, "0:+,300:+,301:+,302:-,500:-", {590, 599, 600, 601, 640, 660, 700}},
        // Before the first key after the start.
        {10, 40, "0:+", {0, 39, 40, 41, 150, 300, 303}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("swapped at frame " + std::to_string(c.swap_at));
        const std::vector<uint64_t> want =
            from_start_with_swap(setup, FRAMES, c.keys_kept, c.swap_at);
        const std::vector<uint64_t> unswapped = from_start(FRAMES, KEYS);
        const std::unique_ptr<run::DemoTimeline> timeline = played(setup);
        timeline->go_to(c.back_to);
        Watcher swapping("", c.swap_at + 30);
        swapping.on_frame = [&](uint64_t frame) {
            if (frame == c.swap_at) timeline->swap_text(swapped_text());
        };
        timeline->run(swapping);
        ASSERT_EQ(swapping.shown.back().frame, c.swap_at + 30);
        for (const Watcher::Shown& shown : swapping.shown) {
            ASSERT_EQ(shown.hash, want[shown.frame - 1]) << "frame " << shown.frame << " as played";
        }
        bool differs_from_unswapped = false;
        for (const uint64_t position : c.positions) {
            SCOPED_TRACE("gone to frame " + std::to_string(position));
            timeline->go_to(position);
            Watcher after("", position + 60);
            timeline->run(after);
            ASSERT_EQ(after.shown.size(), 60u);
            for (const Watcher::Shown& shown : after.shown) {
                ASSERT_EQ(shown.hash, want[shown.frame - 1]) << "frame " << shown.frame;
                differs_from_unswapped |= shown.hash != unswapped[shown.frame - 1];
            }
        }
        EXPECT_TRUE(differs_from_unswapped) << "the swap showed nothing else";
    }
}

TEST(DemoTimeline, ATextSwappedInBeforeTheStartIsTheTextItStartsWith) {
    const run::HeadlessRun run = headless(FRAMES, KEYS);
    const run::RunSetup setup = setup_of(run);
    const std::vector<uint64_t> want = from_start_with_swap(setup, 400, "", 0);
    run::DemoTimeline timeline(setup, SNAPSHOT_EVERY);
    timeline.swap_text(swapped_text());
    Watcher first("", 300);
    timeline.run(first);
    for (const uint64_t position : {0u, 5u, 150u, 250u}) {
        timeline.go_to(position);
        Watcher after("", position + 50);
        timeline.run(after);
        ASSERT_EQ(after.shown.size(), 50u);
        for (const Watcher::Shown& shown : after.shown) {
            ASSERT_EQ(shown.hash, want[shown.frame - 1]) << "frame " << shown.frame;
        }
    }
}

}  // namespace
