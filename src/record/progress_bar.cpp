// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "record/progress_bar.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace record {

namespace {
constexpr int BAR_WIDTH = 30;
}

// A total of at least 1 keeps the division in update() from dividing by zero when there are no
// frames.
ProgressBar::ProgressBar(std::string_view label, int total, bool shown)
    : label_(label),
      total_(std::max(total, 1)),
      enabled_(shown && ::isatty(STDERR_FILENO) == 1),
      start_(std::chrono::steady_clock::now()) {}

ProgressBar::~ProgressBar() {
    clear();
}

void ProgressBar::update(int done) {
    if (!enabled_) return;
    // Multiplied in 64 bits, since a thousand times a large frame count does not fit an int. With
    // 450 of 1200 frames done this gives 375, so 11 of the 30 cells are filled and 37% is shown.
    const int permille = static_cast<int>(int64_t{std::clamp(done, 0, total_)} * 1000 / total_);
    // Redraws only when the share moves by a thousandth, which keeps terminal output low on long
    // recordings. After clear() the same share is drawn again, because shown_ is false.
    if (permille == last_permille_ && shown_) return;
    last_permille_ = permille;
    const int filled = permille * BAR_WIDTH / 1000;
    char bar[BAR_WIDTH + 1];
    std::memset(bar, '#', static_cast<size_t>(filled));
    std::memset(bar + filled, '.', static_cast<size_t>(BAR_WIDTH - filled));
    bar[BAR_WIDTH] = '\0';
    if (line_open_) {
        std::fputc('\n', stderr);
        line_open_ = false;
    }
    // The rate so far, and the time left at that rate.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::string pace;
    // Without a finished frame or any elapsed time there is no rate to divide by, so the pace is
    // left out. 300 of 1200 frames in 4 seconds give 75 frames/s and "0:12 left".
    if (done > 0 && seconds > 0) {
        const double rate = done / seconds;
        const auto left = static_cast<long long>(std::ceil((total_ - done) / rate));
        std::array<char, 64> text{};
        std::snprintf(text.data(), text.size(), " %.0f frames/s, %lld:%02lld left", rate, left / 60,
                      left % 60);
        pace = text.data();
    }
    // The carriage return draws over the previous bar, and the escape sequence at the end erases
    // what a longer one left behind.
    std::fprintf(stderr, "\r%s [%s] %3d%% %d/%d frames%s\033[K", label_.c_str(), bar, permille / 10,
                 done, total_, pace.c_str());
    std::fflush(stderr);
    shown_ = true;
}

void ProgressBar::clear() {
    if (!shown_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    shown_ = false;
}

// Empty text leaves the state as it was, since it does not move the cursor.
void ProgressBar::note_text(std::string_view text) {
    if (!text.empty()) line_open_ = text.back() != '\n';
}

}  // namespace record
