// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "run/headless_run.hpp"

#include <iostream>

#include "driver/demo.hpp"
#include "pc/keyboard.hpp"
#include "pc/machine.hpp"
#include "pc/monitor.hpp"
#include "run/key_feeder.hpp"
#include "run/session.hpp"

namespace run {

namespace {

// Feeds the scripted keys and hands each frame to the sink; ends the run
// once the last wanted frame has been captured.
class HeadlessMonitor final : public pc::Monitor {
  public:
    // Both references are kept, not copied, so the run and the sink must outlive the monitor; the
    // keys are copied into the feeder.
    HeadlessMonitor(const HeadlessRun& run, const FrameSink& on_frame)
        : run_(run), on_frame_(on_frame), keys_(run.keys) {}

    // Keys for frame `frame` enter the buffer; a full buffer drops them.
    void deliver_keys_for(int frame, pc::Keyboard& keyboard) { keys_.deliver(frame, keyboard); }

    void show_frame(const pc::Picture& picture, pc::Keyboard& keyboard) override {
        // index counts from 0 while shown_ is now the number of frames shown, so the delivery
        // below serves the next frame: after frame 0 come the keys of frame 1.
        const int index = shown_++;
        // With from 10 and frames 3, indexes 10, 11 and 12 are captured and the run ends on 12,
        // before keys for frame 13 are delivered.
        if (index >= run_.from) {
            ++captured_;
            if (on_frame_) on_frame_(index, picture);
            if (captured_ >= run_.frames) throw pc::RunEnded{};
        }
        deliver_keys_for(shown_, keyboard);
    }

    void console_output(std::string_view text) override {
        if (run_.console) {
            run_.console(text);
        } else {
            std::cout << text << std::flush;
        }
    }

    int captured() const { return captured_; }

  private:
    const HeadlessRun& run_;
    const FrameSink& on_frame_;
    KeyFeeder keys_;
    int shown_ = 0;
    int captured_ = 0;
};

}  // namespace

std::unique_ptr<demo::Demo> make_demo(const HeadlessRun& run) {
    auto made = std::make_unique<demo::Demo>();
    if (run.text) made->set_scroll_text(run.text->data());
    made->machine.set_directory(run.data_dir);
    made->machine.set_clock(pc::ClockKind::Virtual);
    return made;
}

HeadlessOutcome run_headless(const HeadlessRun& run, const FrameSink& on_frame) {
    const std::unique_ptr<demo::Demo> made = make_demo(run);
    return run_headless(*made, run, on_frame);
}

HeadlessOutcome run_headless(demo::Demo& demo, const HeadlessRun& run, const FrameSink& on_frame) {
    HeadlessOutcome outcome;
    // Without this a count of 0 would still capture one frame, since show_frame compares only
    // after counting.
    if (run.frames <= 0) return outcome;
    HeadlessMonitor monitor(run, on_frame);
    // Frame 0 has no frame before it to trigger delivery, so its keys go in before the demo
    // starts.
    monitor.deliver_keys_for(0, demo.machine.keyboard);
    const RunOutcome ran = run_attached(demo, monitor);
    outcome.exit_status = ran.exit_status;
    outcome.demo_ended = ran.demo_ended;
    // Fewer than run.frames when the demo ends by itself first.
    outcome.frames_captured = monitor.captured();
    return outcome;
}

}  // namespace run
