// The demo's console text during a recording, on a stream of zeptool's: the
// progress bar gives way to it when both share the terminal, and on a
// terminal an unfinished last line (the start-up message has no newline) is
// ended, so that the shell's prompt starts on a line of its own.
#pragma once

#include <cstdio>
#include <functional>
#include <string_view>

#include "record/progress_bar.hpp"

namespace zeptool {

class DemoConsole {
  public:
    DemoConsole(std::FILE* stream, record::ProgressBar& progress);
    ~DemoConsole();
    DemoConsole(const DemoConsole&) = delete;
    DemoConsole& operator=(const DemoConsole&) = delete;

    std::function<void(std::string_view)> sink() {
        return [this](std::string_view text) { write(text); };
    }

  private:
    void write(std::string_view text);

    std::FILE* stream_;
    bool terminal_;
    record::ProgressBar& progress_;
};

}  // namespace zeptool
