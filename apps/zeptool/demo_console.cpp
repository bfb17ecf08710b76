// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "demo_console.hpp"

#include <unistd.h>

namespace zeptool {

// Text comes in through the sink and goes out through write, at once or from kept_ when show_kept
// is called. On a terminal, write clears the progress bar first. The stream and the bar must
// outlive this object, whose destructor uses both.
DemoConsole::DemoConsole(std::FILE* stream, record::ProgressBar& progress, Showing showing)
    : stream_(stream),
      terminal_(::isatty(::fileno(stream)) == 1),
      progress_(progress),
      showing_(showing) {}

DemoConsole::~DemoConsole() {
    if (terminal_ && progress_.line_open()) {
        progress_.clear();
        std::fputc('\n', stream_);
        std::fflush(stream_);
    }
}

void DemoConsole::show_kept() {
    if (!kept_.empty()) write(kept_);
    // Emptied so that a second call does not repeat the text.
    kept_.clear();
}

void DemoConsole::write(std::string_view text) {
    if (terminal_) progress_.clear();
    std::fwrite(text.data(), 1, text.size(), stream_);
    std::fflush(stream_);
    progress_.note_text(text);
}

}  // namespace zeptool
