// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "web/page_run.hpp"

#include "pc/machine.hpp"
#include "run/session.hpp"

namespace web {

PageRunOutcome run_in_page(PageLink& page, const PageRun& run) {
    WebMonitor monitor(page, run.monitor);
    // Frames cost no time; the monitor holds them back to the demo's clock.
    const run::RunSetup setup{run.data_dir, run.text, pc::ClockKind::Virtual};
    const run::RunOutcome ran = run::run_demo(
        setup, monitor, [&] { monitor.deliver_scripted_keys(0, pc::machine().keyboard); });
    return {ran.demo_ended, ran.exit_status, monitor.frames_shown()};
}

}  // namespace web
