// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// One run of the demo in the web page, from power-on to its end: the demo
// ended by itself (Esc, a missing file), or the page ended it (new data, the
// last frame of a test run).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "web/page_link.hpp"
#include "web/web_monitor.hpp"

namespace web {

struct PageRun {
    std::filesystem::path data_dir;
    std::optional<std::vector<uint8_t>> text;  // NUL-terminated, last byte before the NUL z
    MonitorOptions monitor;
    // Told the run once it is made, and nullptr once it is over (for whoever
    // changes what the running demo shows, e.g. its text).
    std::function<void(run::DemoTimeline*)> running;
};

struct PageRunOutcome {
    bool demo_ended = false;  // by itself (Esc, a missing file)
    int exit_status = 0;      // the demo's own, when it ended by itself
    uint64_t frames_shown = 0;
};

PageRunOutcome run_in_page(PageLink& page, const PageRun& run);

}  // namespace web
