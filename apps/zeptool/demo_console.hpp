// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The demo's console text during a recording, on a stream of zeptool's.
// Shown live, or kept back and shown only when the run turns out to need it
// (the demo stopped at start-up and says why): a recording's product is its
// file, and the demo's greeting is no part of it. The progress bar gives way
// to the text when both share the terminal, and on a terminal an unfinished
// last line (the start-up message has no newline) is ended, so that the
// shell's prompt starts on a line of its own.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "record/progress_bar.hpp"

namespace zeptool {

class DemoConsole {
  public:
    enum class Showing { Live, WhenNeeded };
    DemoConsole(std::FILE* stream, record::ProgressBar& progress, Showing showing);
    ~DemoConsole();
    DemoConsole(const DemoConsole&) = delete;
    DemoConsole& operator=(const DemoConsole&) = delete;

    std::function<void(std::string_view)> sink() {
        return [this](std::string_view text) {
            if (showing_ == Showing::Live) {
                write(text);
            } else {
                kept_ += text;
            }
        };
    }
    // Writes the text kept back so far.
    void show_kept();

  private:
    void write(std::string_view text);

    std::FILE* stream_;
    bool terminal_;
    record::ProgressBar& progress_;
    Showing showing_;
    std::string kept_;
};

}  // namespace zeptool
