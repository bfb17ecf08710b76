// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "web/page_run.hpp"

#include "driver/demo.hpp"
#include "pc/machine.hpp"
#include "run/demo_timeline.hpp"

namespace web {

namespace {

// Tells PageRun::running of the run for as long as it lasts, however it ends.
class RunningTimeline {
  public:
    RunningTimeline(const PageRun& run, run::DemoTimeline& timeline) : run_(run) {
        if (run_.running) run_.running(&timeline);
    }
    ~RunningTimeline() {
        if (run_.running) run_.running(nullptr);
    }
    RunningTimeline(const RunningTimeline&) = delete;
    RunningTimeline& operator=(const RunningTimeline&) = delete;

  private:
    const PageRun& run_;
};

}  // namespace

PageRunOutcome run_in_page(PageLink& page, const PageRun& run) {
    WebMonitor monitor(page, run.monitor);
    // Frames cost no time; the monitor holds them back to the demo's clock.
    // A timeline, so that the page can go to a position; an unpaced run
    // (the test entry) goes nowhere and keeps only the start.
    const run::RunSetup setup{run.data_dir, run.text, pc::ClockKind::Virtual};
    run::DemoTimeline timeline(
        setup, run.monitor.frames == 0 ? run::SNAPSHOT_FRAMES : run::ONLY_THE_START);
    monitor.watch(timeline);
    monitor.deliver_scripted_keys(0, timeline.unstarted().machine.keyboard);
    const RunningTimeline running(run, timeline);
    const run::RunOutcome ran = timeline.run(monitor);
    return {ran.demo_ended, ran.exit_status, monitor.frames_shown()};
}

}  // namespace web
