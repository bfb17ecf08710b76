// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
#include "run/demo_timeline.hpp"

#include <algorithm>
#include <iterator>

#include "demo/driver/demo.hpp"
#include "pc/keyboard.hpp"
#include "pc/machine.hpp"

namespace run {

// Stands between the machine and the run's monitor: frames up to the one
// gone to are not shown, only their kept keys put into the buffer; later
// frames go to the monitor, and the keys it puts in are kept.
class DemoTimeline::Relay final : public pc::Monitor {
  public:
    Relay(DemoTimeline& timeline, pc::Monitor& monitor)
        : timeline_(timeline), monitor_(monitor), skip_through_(timeline.position_) {}

    void show_frame(const pc::Picture& picture, pc::Keyboard& keyboard) override {
        const uint64_t frame = machine_->frames_shown();
        timeline_.replay_keys(frame, keyboard);
        timeline_.replay_texts(frame, *timeline_.live_);
        if (frame <= skip_through_) return;
        if (frame == skip_through_ + 1) machine_->set_clock(timeline_.setup_.clock);
        timeline_.position_ = frame;
        const int waiting = keyboard.size();
        try {
            monitor_.show_frame(picture, keyboard);
        } catch (...) {
            // A key that came before the monitor went to a position or
            // ended the run (the page's, while paused) is history all the same.
            keep_keys(frame, waiting, keyboard);
            throw;
        }
        keep_keys(frame, waiting, keyboard);
    }
    void console_output(std::string_view text) override { monitor_.console_output(text); }
    bool wait_for_key(pc::Keyboard& keyboard) override { return monitor_.wait_for_key(keyboard); }
    void video_mode_restored() override { monitor_.video_mode_restored(); }
    void attached_to(pc::Machine* machine) override {
        machine_ = machine;
        monitor_.attached_to(machine);
    }

  private:
    void keep_keys(uint64_t frame, int waiting, const pc::Keyboard& keyboard) {
        if (keyboard.size() <= waiting) return;
        timeline_.forget_after(frame);
        for (int i = waiting; i < keyboard.size(); ++i) {
            timeline_.keys_.push_back({frame, keyboard.waiting(i)});
        }
    }

    DemoTimeline& timeline_;
    pc::Monitor& monitor_;
    const uint64_t skip_through_;
    pc::Machine* machine_ = nullptr;
};

DemoTimeline::DemoTimeline(const RunSetup& setup, uint64_t snapshot_frames)
    : setup_(setup),
      snapshot_frames_(std::max<uint64_t>(snapshot_frames, 1)),
      live_(make_demo(setup_)) {}

DemoTimeline::~DemoTimeline() = default;

demo::Demo& DemoTimeline::unstarted() {
    return *live_;
}

void DemoTimeline::go_to(uint64_t frame) {
    position_ = frame;
}

void DemoTimeline::swap_text(std::vector<uint8_t> text) {
    const uint8_t* shown =
        texts_.emplace_back(std::make_unique<const std::vector<uint8_t>>(std::move(text)))->data();
    live_->set_scroll_text(shown);
    if (!started_) {
        // The start's snapshot, taken after the start-up, holds it.
        drop_unused_texts();
        return;
    }
    forget_after(position_);
    swaps_.erase(std::find_if(swaps_.begin(), swaps_.end(),
                              [this](const KeptText& swap) { return swap.frame >= position_; }),
                 swaps_.end());
    swaps_.push_back({position_, shown});
    drop_unused_texts();
}

RunOutcome DemoTimeline::run(pc::Monitor& monitor) {
    if (ended_) return {0, true};
    while (true) {
        if (started_) {
            restore();
        } else if (position_ > 0) {
            live_->machine.set_clock(pc::ClockKind::Virtual);
        }
        Relay relay(*this, monitor);
        const pc::AttachedMonitor attached(live_->machine, relay);
        try {
            if (!started_) {
                started_ = true;
                if (!live_->start_up()) {
                    ended_ = true;
                    return {1, true};
                }
                keep_snapshot();
            }
            while (!live_->run_pass()) keep_snapshot();
            live_->shut_down();
            ended_ = true;
            return {0, true};
        } catch (const GoTo& go) {
            position_ = go.frame;
        } catch (const pc::RunEnded&) {
            return {0, false};
        }
    }
}

void DemoTimeline::restore() {
    // Snapshot 0, taken once the start-up is done, is always there.
    auto from = std::prev(snapshots_.upper_bound(position_));
    live_ = std::make_unique<demo::Demo>(*from->second);
    // A text swapped in at the start's frame came after the start's snapshot.
    if (from->first == 0) replay_texts(0, *live_);
    // Frames before the position cost no time.
    live_->machine.set_clock(position_ > from->first ? pc::ClockKind::Virtual : setup_.clock);
}

void DemoTimeline::keep_snapshot() {
    const uint64_t frame = live_->machine.frames_shown();
    const auto after = snapshots_.upper_bound(frame);
    if (after != snapshots_.begin() && std::prev(after)->first + snapshot_frames_ > frame) return;
    snapshots_.emplace(frame, std::make_unique<demo::Demo>(*live_));
    if (snapshots_.size() <= MAX_SNAPSHOTS) return;
    // Every second one goes, the start's stays.
    bool keep = true;
    for (auto it = snapshots_.begin(); it != snapshots_.end(); keep = !keep) {
        it = keep ? std::next(it) : snapshots_.erase(it);
    }
    snapshot_frames_ *= 2;
}

void DemoTimeline::forget_after(uint64_t frame) {
    keys_.erase(std::find_if(keys_.begin(), keys_.end(),
                             [frame](const KeptKey& key) { return key.frame > frame; }),
                keys_.end());
    swaps_.erase(std::find_if(swaps_.begin(), swaps_.end(),
                              [frame](const KeptText& swap) { return swap.frame > frame; }),
                 swaps_.end());
    // A snapshot taken after this frame's keys went in holds the old ones.
    snapshots_.erase(snapshots_.lower_bound(std::max<uint64_t>(frame, 1)), snapshots_.end());
}

void DemoTimeline::replay_texts(uint64_t frame, demo::Demo& demo) const {
    for (const KeptText& swap : swaps_) {
        if (swap.frame == frame) demo.set_scroll_text(swap.text);
    }
}

void DemoTimeline::drop_unused_texts() {
    const auto used = [this](const uint8_t* text) {
        if (live_->scroll_text == text) return true;
        for (const KeptText& swap : swaps_) {
            if (swap.text == text) return true;
        }
        for (const auto& [frame, snapshot] : snapshots_) {
            if (snapshot->scroll_text == text) return true;
        }
        return false;
    };
    std::erase_if(texts_, [&](const auto& text) { return !used(text->data()); });
}

void DemoTimeline::replay_keys(uint64_t frame, pc::Keyboard& keyboard) const {
    for (const KeptKey& key : keys_) {
        if (key.frame == frame) keyboard.push(key.key_word);
    }
}

}  // namespace run
