// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "terminal/tmux_passthrough.hpp"

#include <array>
#include <cstdio>
#include <memory>

namespace terminal {

void append_tmux_passthrough(std::string_view bytes, std::string& out) {
    out += "\x1bPtmux;";
    for (const char byte : bytes) {
        if (byte == '\x1b') out += '\x1b';
        out += byte;
    }
    out += "\x1b\\";
}

bool tmux_allows_passthrough() {
    // The option as the pane sees it: 1 (on) or "all", else 0.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> answer(
        ::popen("tmux display-message -p '#{allow-passthrough}' 2>/dev/null", "r"), ::pclose);
    if (!answer) return false;
    std::array<char, 16> text{};
    if (std::fgets(text.data(), text.size(), answer.get()) == nullptr) return false;
    const std::string_view value(text.data());
    return value.substr(0, 1) == "1" || value.substr(0, 2) == "on" || value.substr(0, 3) == "all";
}

}  // namespace terminal
