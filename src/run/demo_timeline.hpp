// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// A run of the demo that can go to any position: the frame loop is run pass
// by pass, and between two passes, where the demo's whole state is its value
// (demo/driver/demo.hpp), a copy of the demo is kept every SNAPSHOT_FRAMES frames.
// The keys the monitor puts into the buffer are kept with the frame they came
// at. Going to frame F starts a copy from the last snapshot at or before F
// and runs it on the virtual clock with the kept keys, showing nothing, until
// frame F is past; from there the frames are those of a run from the start
// with the same keys. A key typed after going back makes a new history from
// that frame on: the keys and snapshots after it are forgotten.
//
// A monitor goes to a position by throwing GoTo from show_frame, as it ends a
// run by throwing pc::RunEnded; it learns the position from the machine it
// is attached to (pc::Machine::frames_shown, the frames shown since start).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "pc/monitor.hpp"
#include "run/session.hpp"

namespace run {

// Thrown by a monitor from show_frame: go on just after frame `frame` has
// been shown (frames counted from 1; 0 is the start, before the first).
struct GoTo {
    uint64_t frame;
};

// About 10 seconds of the demo's 70.086 frames a second: going anywhere
// replays at most this many frames.
inline constexpr uint64_t SNAPSHOT_FRAMES = 701;
// The snapshots kept at most (some 360 kB each): ten minutes' at the spacing
// above. A longer run keeps every second one and doubles the spacing, so a
// run of an hour or a day holds no more, going back a little further.
inline constexpr size_t MAX_SNAPSHOTS = 64;
// A spacing for a run that goes nowhere: the start's snapshot only.
inline constexpr uint64_t ONLY_THE_START = UINT64_MAX / (2 * MAX_SNAPSHOTS);

class DemoTimeline {
  public:
    explicit DemoTimeline(const RunSetup& setup, uint64_t snapshot_frames = SNAPSHOT_FRAMES);
    ~DemoTimeline();
    DemoTimeline(const DemoTimeline&) = delete;
    DemoTimeline& operator=(const DemoTimeline&) = delete;

    // The demo before its start, to put keys into the buffer for the first
    // key check (before the first run only).
    demo::Demo& unstarted();

    // The next run goes on just after frame `frame` (see GoTo).
    void go_to(uint64_t frame);

    // The demo goes on with `text` (NUL-terminated, its last byte before
    // the NUL z) from its first byte, just after the frame shown last, as
    // Demo::set_scroll_text; before the start, it is the text the demo starts with.
    void swap_text(std::vector<uint8_t> text);

    // Runs from the position until the demo ends by itself or the monitor
    // ends the run; a GoTo from the monitor goes there and runs on. After a
    // RunEnded the position is the last frame shown.
    RunOutcome run(pc::Monitor& monitor);

    // The demo running now (another one after each going to a position).
    demo::Demo& live() { return *live_; }
    const demo::Demo& live() const { return *live_; }

    // The last frame shown (or gone to).
    uint64_t position() const { return position_; }
    // Snapshots kept.
    size_t snapshots() const { return snapshots_.size(); }

  private:
    class Relay;
    struct KeptKey {
        uint64_t frame;
        uint16_t key_word;
    };
    struct KeptText {
        uint64_t frame;
        const uint8_t* text;
    };

    void restore();
    void keep_snapshot();
    void forget_after(uint64_t frame);
    void replay_keys(uint64_t frame, pc::Keyboard& keyboard) const;
    void replay_texts(uint64_t frame, demo::Demo& demo) const;
    // Lets go of the texts that neither the history nor a demo shows.
    void drop_unused_texts();

    const RunSetup setup_;
    uint64_t snapshot_frames_;
    std::unique_ptr<demo::Demo> live_;
    bool started_ = false;
    bool ended_ = false;
    // Taken between passes, by the frames shown until then.
    std::map<uint64_t, std::unique_ptr<demo::Demo>> snapshots_;
    std::vector<KeptKey> keys_;    // in frame order
    std::vector<KeptText> swaps_;  // in frame order
    // Every text swapped in that a demo or the history may still show; a
    // demo reads its text where it lies, so each stays put.
    std::vector<std::unique_ptr<const std::vector<uint8_t>>> texts_;
    uint64_t position_ = 0;
};

}  // namespace run
