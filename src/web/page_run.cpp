#include "web/page_run.hpp"

#include "driver/driver.hpp"
#include "pc/machine.hpp"
#include "scroller/scroll_text.hpp"

namespace web {

namespace {

// Leaves the machine without a monitor and the demo on its built-in text,
// however the run ended.
class RunScope {
  public:
    RunScope() = default;
    ~RunScope() {
        pc::machine().attach_monitor(nullptr);
        zep::set_scroll_text(nullptr);
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;
};

}  // namespace

PageRunOutcome run_in_page(PageLink& page, const PageRun& run) {
    pc::Machine& machine = pc::machine();
    machine.reset();
    zep::reset_demo_state();
    WebMonitor monitor(page, run.monitor);
    RunScope scope;
    if (run.text) zep::set_scroll_text(run.text->data());
    machine.set_directory(run.data_dir);
    // Frames cost no time; the monitor holds them back to the demo's clock.
    machine.set_clock(pc::ClockKind::Virtual);
    monitor.deliver_scripted_keys(0, machine.keyboard);
    machine.attach_monitor(&monitor);
    PageRunOutcome outcome;
    try {
        outcome.exit_status = zep::run_demo();
        outcome.demo_ended = true;
    } catch (const pc::RunEnded&) {
        outcome.demo_ended = false;
    }
    outcome.frames_shown = monitor.frames_shown();
    return outcome;
}

}  // namespace web
