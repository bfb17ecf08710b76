// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "terminal/tmux_passthrough.hpp"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace terminal {

// Wraps bytes for tmux to pass on, and asks tmux about this process's pane by running its
// command-line client. Both questions go through one helper that returns the first line of output,
// or an empty string when there is none. Callers need no separate failure case: an empty answer
// matches no passthrough value and has too few words to be a pane area. Parsing is kept apart from
// asking, so it works on any answer text.
void append_tmux_passthrough(std::string_view bytes, std::string& out) {
    out += "\x1bPtmux;";
    for (const char byte : bytes) {
        if (byte == '\x1b') out += '\x1b';
        out += byte;
    }
    out += "\x1b\\";
}

namespace {

// tmux's answer to `display-message -p FORMAT` for this process's pane
// (TMUX_PANE, where it is one: %N), one line; empty when it cannot be asked.
std::string ask_tmux(std::string_view format) {
    std::string command = "tmux display-message -p";
    const char* pane = std::getenv("TMUX_PANE");
    // The value goes into a shell command, so only % and digits are let in: %12 is used, while
    // %1;x leaves out -t.
    if (pane != nullptr && pane[0] == '%' && pane[1] != '\0' &&
        std::string_view(pane + 1).find_first_not_of("0123456789") == std::string_view::npos) {
        command += " -t ";
        command += pane;
    }
    command += " '";
    // The format stands between single quotes, which keep # and spaces from the shell, so it must
    // not contain one itself.
    command += format;
    command += "' 2>/dev/null";
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> answer(::popen(command.c_str(), "r"),
                                                                 ::pclose);
    if (!answer) return {};
    std::array<char, 128> text{};
    if (std::fgets(text.data(), text.size(), answer.get()) == nullptr) return {};
    std::string line(text.data());
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

}  // namespace

bool tmux_allows_passthrough() {
    // The option as the pane sees it: 1 (on) or "all", else 0.
    const std::string answer = ask_tmux("#{allow-passthrough}");
    const std::string_view value(answer);
    return value.substr(0, 1) == "1" || value.substr(0, 2) == "on" || value.substr(0, 3) == "all";
}

std::optional<OutputArea> tmux_pane_area() {
    return parse_tmux_pane_area(
        ask_tmux("#{pane_left} #{pane_top} #{pane_width} #{pane_height} #{status} "
                 "#{status-position}"));
}

std::optional<OutputArea> parse_tmux_pane_area(std::string_view answer) {
    std::vector<std::string_view> words;
    while (!answer.empty()) {
        const size_t start = answer.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        answer.remove_prefix(start);
        // The last word has no space after it; min turns npos into the remaining length.
        const size_t end = std::min(answer.find(' '), answer.size());
        words.push_back(answer.substr(0, end));
        answer.remove_prefix(end);
    }
    if (words.size() != 6) return std::nullopt;
    std::array<int, 4> numbers{};
    for (size_t i = 0; i < numbers.size(); ++i) {
        const std::string_view word = words[i];
        const auto [end, error] =
            std::from_chars(word.data(), word.data() + word.size(), numbers[i]);
        // from_chars stops quietly at the first non-digit, so the end is compared too: "50x" is
        // refused.
        if (error != std::errc{} || end != word.data() + word.size() || numbers[i] < 0) {
            return std::nullopt;
        }
    }
    if (numbers[2] == 0 || numbers[3] == 0) return std::nullopt;
    // The status line: off, on (one line) or 2 to 5 lines.
    int status_lines = 0;
    if (words[4] == "on") {
        status_lines = 1;
    } else if (words[4] != "off") {
        int lines = 0;
        const auto [end, error] =
            std::from_chars(words[4].data(), words[4].data() + words[4].size(), lines);
        if (error == std::errc{} && end == words[4].data() + words[4].size()) status_lines = lines;
    }
    // Only a status line at the top moves the pane down: "50 0 50 23 2 top" gives row 0 + 2 = 2,
    // with "bottom" it stays 0.
    const int top_status = words[5] == "top" ? status_lines : 0;
    return OutputArea{numbers[0], numbers[1] + top_status, numbers[2], numbers[3], false};
}

}  // namespace terminal
