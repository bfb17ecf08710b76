// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The demo's monitor and keyboard in a web page. The machine runs on its
// virtual clock; the monitor decides when it may go on. In a paced run (the
// page as people watch it) a present::Presenter in vsync mode keeps the demo
// on its own 70.086 Hz clock, measured against the timestamps of the page's
// refreshes, and each refresh shows the newest frame that has come due; a
// hidden page stops the clock, and so does the viewer's pause, from which
// a step lets one frame on, as in the window. In an unpaced run (the page's test entry) frames
// follow each other as fast as they are made, the page getting a turn now and then, up to a given
// frame. Besides the viewer's keys, keys can come from a script at given frames, exactly as in a
// recording.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "pc/monitor.hpp"
#include "present/pause_control.hpp"
#include "present/presenter.hpp"
#include "run/demo_timeline.hpp"
#include "run/key_feeder.hpp"
#include "run/key_script.hpp"
#include "web/page_link.hpp"

namespace web {

// The longest an unpaced run keeps the page without a turn.
inline constexpr double UNPACED_TURN_MS = 100.0;

struct MonitorOptions {
    // 0: paced, until the demo ends or the page stops it. N > 0: unpaced,
    // ending the run once frame N - 1 has been shown and presented.
    int frames = 0;
    // A key enters the buffer just after the retrace of frame `frame` - 1
    // begins (frame 0: before the demo starts).
    std::vector<run::ScriptedKey> keys;
};

class WebMonitor final : public pc::Monitor {
  public:
    WebMonitor(PageLink& page, MonitorOptions options);

    // The scripted keys due by frame `frame` enter the buffer.
    void deliver_scripted_keys(int frame, pc::Keyboard& keyboard);
    // The run whose scroll speed the page shows with each frame.
    void watch(const run::DemoTimeline& timeline) { timeline_ = &timeline; }
    void attached_to(pc::Machine* machine) override { machine_ = machine; }

    // Takes the keys the viewer pressed, then holds the run back until the
    // next frame is due (paced) or ends it at the last wanted frame
    // (unpaced). Ends the run (pc::RunEnded) when the page asks for that.
    void show_frame(const pc::Picture& picture, pc::Keyboard& keyboard) override;
    void console_output(std::string_view text) override;
    // Waits for the viewer's key over the page's refreshes; an unpaced run
    // has no viewer to wait for.
    bool wait_for_key(pc::Keyboard& keyboard) override;
    void video_mode_restored() override;

    uint64_t frames_shown() const { return frames_shown_; }
    const present::Presenter& presenter() const { return presenter_; }

  private:
    const run::DemoTimeline* timeline_ = nullptr;
    pc::Machine* machine_ = nullptr;  // whose frames_shown is the position
    bool paced() const { return options_.frames == 0; }
    void take_page_keys(pc::Keyboard& keyboard);
    void take_page_commands();
    void obey(PageCommand command);
    void report_pause();
    void present_newest();
    void wait_for_refresh();
    void end_if_stop_requested();

    PageLink& page_;
    MonitorOptions options_;
    present::Presenter presenter_;
    int64_t last_refresh_ns_ = 0;
    run::KeyFeeder scripted_keys_;
    uint64_t frames_shown_ = 0;
    // The machine's picture of the last frame while it waits to be
    // presented; the machine keeps it until the next frame.
    const pc::Picture* unpresented_ = nullptr;
    double last_turn_ms_ = 0;
    // A step was asked for: the next frame to arrive is presented, and the
    // clock stands still again.
    present::PauseControl pause_{presenter_};  // declared after the presenter it steers
    bool reported_paused_ = false;
};

}  // namespace web
