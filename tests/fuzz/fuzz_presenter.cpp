// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The presenter (`--pacing`), driven as a front end drives it: frames that
// arrive when asked for, presents that complete after fuzzed times, waits
// that are kept or cut short, pauses and stalls of up to seconds.
//
// Input: the mode and the display's nominal rate, then one byte per event:
// its low 3 bits what happens (ask for a step, a present completing, a
// pause, a resume, a long stall), the rest how much time passes first.
//
// Checked: the front end's clock only moves on, yet the presenter never
// asks it to wait until a time already past; a present's weight is a share
// of 256; a picture is asked for only once a frame has arrived; no frame but
// the first is asked for while paused; the presenter answers every step within a
// bounded number of frames (it never asks for frames without end); its
// messages are one safe line and its summary adds up.
#include <cstdint>
#include <string>

#include "present/presenter.hpp"
#include "target_support.hpp"

namespace {

constexpr int64_t MICROSECOND_NS = 1000;
constexpr int64_t STALL_NS = 3'000'000'000;
// Frames a single step may ask for before it presents or waits: even a
// stall lets the clock slip after MAX_CATCH_UP_NS, about 18 frames.
constexpr int MAX_FRAMES_PER_STEP = 64;
constexpr int MAX_EVENTS = 4096;

enum Event : uint8_t {
    STEP,
    STEP_AGAIN,
    PRESENTED,
    PRESENTED_LATE,
    PAUSE,
    RESUME,
    STALL,
    STEP_LONG
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    present::PresenterOptions options;
    options.mode = present::PACING_MODES[data[0] % present::PACING_MODES.size()];
    options.nominal_hz = data[1] % 4 == 0 ? 0.0 : 30.0 + data[1];
    present::Presenter presenter(options);

    int64_t now_ns = 1'000'000'000;
    bool present_pending = false;
    uint64_t frames = 0;
    const size_t events = std::min<size_t>(size - 2, MAX_EVENTS);
    for (size_t i = 0; i < events; ++i) {
        const uint8_t byte = data[2 + i];
        now_ns += static_cast<int64_t>(byte >> 3) * 500 * MICROSECOND_NS;
        switch (static_cast<Event>(byte & 0x07)) {
            case STEP:
            case STEP_AGAIN:
            case STEP_LONG: {
                if (present_pending) break;
                int asked = 0;
                for (;;) {
                    const present::Step step = presenter.next(now_ns);
                    if (step.action == present::Step::Action::NextFrame) {
                        if (presenter.paused() && frames > 0) {
                            fuzz::finding("a frame asked for while paused");
                        }
                        if (++asked > MAX_FRAMES_PER_STEP) {
                            fuzz::finding("the presenter asks for frames without end");
                        }
                        presenter.frame_arrived();
                        ++frames;
                        continue;
                    }
                    if (step.action == present::Step::Action::Wait) {
                        if (step.until_ns < now_ns) fuzz::finding("a wait until a time past");
                        // The front end sleeps (or an event cuts the sleep short).
                        if ((byte & 0x07) == STEP_LONG) now_ns = step.until_ns;
                        break;
                    }
                    if (frames == 0) fuzz::finding("a present before any frame");
                    if (step.weight > present::FULL_WEIGHT) fuzz::finding("a weight over 256");
                    present_pending = true;
                    break;
                }
                break;
            }
            case PRESENTED:
            case PRESENTED_LATE:
                if (!present_pending) break;
                if ((byte & 0x07) == PRESENTED_LATE) now_ns += 40 * 1000 * MICROSECOND_NS;
                presenter.refreshed(now_ns);
                present_pending = false;
                break;
            case PAUSE:
                presenter.pause(now_ns);
                break;
            case RESUME:
                presenter.resume(now_ns);
                break;
            case STALL:
                now_ns += STALL_NS;
                break;
        }
        while (const auto message = presenter.take_message()) fuzz::require_one_line(*message);
    }
    const present::PacingSummary summary = presenter.summary();
    if (summary.shown + summary.dropped > summary.frames + 1) {
        fuzz::finding("more frames shown and dropped than there were");
    }
    return 0;
}
