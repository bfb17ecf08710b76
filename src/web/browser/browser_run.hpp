// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// One run of the demo on the page's screen, as the page holds it across the
// module's calls: zep_web_run_make makes it, zep_web_run runs it (suspended
// while it waits for the page), zep_web_swap_text hands it the editor's text
// while it runs, and zep_web_run_free lets it go. The page holds its runs
// itself, one at a time; nothing of a run lives in the module between them.
#pragma once

#include "run/demo_timeline.hpp"
#include "web/browser/browser_page.hpp"
#include "web/page_run.hpp"

namespace web {

struct BrowserRun {
    BrowserPage page;
    PageRun run;
    // The run's timeline while it goes, else null.
    run::DemoTimeline* timeline = nullptr;
};

}  // namespace web
