// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// A progress bar on standard error while it is a terminal; silent otherwise.
// Besides the share done it shows the frames a second so far and the time
// left at that rate.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace record {

class ProgressBar {
  public:
    // `shown` false: never shown (one of several recordings at once).
    ProgressBar(std::string_view label, int total, bool shown = true);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void update(int done);
    // Removes the bar from the screen before other text goes to the terminal.
    void clear();
    // The terminal's text line was left unfinished (no newline at its end):
    // the bar then starts on the next line instead of overwriting it.
    void note_text(std::string_view text);
    // The noted text's last line is still unfinished.
    bool line_open() const { return line_open_; }
    bool enabled() const { return enabled_; }

  private:
    std::string label_;
    int total_;
    bool enabled_;
    bool shown_ = false;
    bool line_open_ = false;
    int last_permille_ = -1;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace record
