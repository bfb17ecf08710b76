#include "web/page_run.hpp"

#include "driver/demo.hpp"
#include "pc/machine.hpp"
#include "run/session.hpp"

namespace web {

namespace {

// Tells PageRun::running of the run's demo for as long as the run lasts,
// however it ends.
class RunningDemo {
  public:
    RunningDemo(const PageRun& run, demo::Demo& demo) : run_(run) {
        if (run_.running) run_.running(&demo);
    }
    ~RunningDemo() {
        if (run_.running) run_.running(nullptr);
    }
    RunningDemo(const RunningDemo&) = delete;
    RunningDemo& operator=(const RunningDemo&) = delete;

  private:
    const PageRun& run_;
};

}  // namespace

PageRunOutcome run_in_page(PageLink& page, const PageRun& run) {
    WebMonitor monitor(page, run.monitor);
    // Frames cost no time; the monitor holds them back to the demo's clock.
    const run::RunSetup setup{run.data_dir, run.text, pc::ClockKind::Virtual};
    run::Session session(setup, monitor);
    monitor.watch(session.demo());
    monitor.deliver_scripted_keys(0, session.machine().keyboard);
    const RunningDemo running(run, session.demo());
    const run::RunOutcome ran = session.run();
    return {ran.demo_ended, ran.exit_status, monitor.frames_shown()};
}

}  // namespace web
