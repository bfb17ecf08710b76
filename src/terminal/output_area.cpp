// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
#include "terminal/output_area.hpp"

#include <charconv>

namespace terminal {

namespace {

void append_number(std::string& out, int value) {
    char digits[12];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

}  // namespace

void append_cursor(std::string& out, const OutputArea& area, int row, int column) {
    out += "\x1b[";
    append_number(out, area.top + row + 1);
    out += ';';
    append_number(out, area.left + column + 1);
    out += 'H';
}

void append_clear(std::string& out, const OutputArea& area) {
    out += "\x1b[0m";
    if (area.whole_screen) {
        out += "\x1b[2J";
        return;
    }
    // Each row's cells erased (ECH), which also takes away what images
    // covered them.
    for (int row = 0; row < area.rows; ++row) {
        append_cursor(out, area, row, 0);
        out += "\x1b[";
        append_number(out, area.columns);
        out += 'X';
    }
}

}  // namespace terminal
