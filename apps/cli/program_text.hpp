// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// What zep's and zeptool's help, manual pages and completions say alike:
// the keys, the files, the exit statuses and the version line. Each list is
// kept once here, so that --help and the manual pages cannot drift apart.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cli {

// One entry of a list: "Esc" / "ends the demo".
struct Item {
    std::string term;
    std::string text;
};

// The keys while the demo plays.
std::vector<Item> demo_keys();
// Where the programs read their data files.
std::vector<Item> zep_files();
std::vector<Item> zeptool_files();
// The exit statuses and what each means.
std::vector<Item> zep_exit_statuses();
std::vector<Item> zeptool_exit_statuses();

// "zep 0.1.0".
std::string version_line(std::string_view program);

// Text folded to the width of a terminal, each line indented by `indent`
// spaces, ending with a newline.
std::string folded(std::string_view text, size_t indent = 0);

// The list for a --help footer: a heading line, then each item on lines of
// their own, indented, the text folded to the width of a terminal.
std::string help_section(std::string_view heading, const std::vector<Item>& items);

}  // namespace cli
