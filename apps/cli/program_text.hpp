// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// What zep's and zeptool's help, manual pages and completions say alike:
// the keys, the files, the exit statuses and the version line. Each list is
// kept once here, so that --help and the manual pages cannot drift apart.
#pragma once

#include <cstddef>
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

// The width help text is folded to: one less than the columns of the
// terminal on standard output, else than $COLUMNS, else 79; at least 40.
size_t help_width_chars();
// The same from what was found: the terminal's columns (0: no terminal) and
// $COLUMNS (nullptr: not set).
size_t help_width_chars(size_t terminal_columns, const char* columns_variable);

// Text folded to lines of at most `width` characters where its words allow,
// each line indented by `indent` spaces, ending with a newline; a newline in
// the text starts a line of its own.
std::string folded(std::string_view text, size_t indent, size_t width);

// `term` indented by two spaces, then `text` folded beside it from `column`
// on (below it where the term reaches that far), to `width`.
std::string hanging(std::string_view term, std::string_view text, size_t column, size_t width);

// The list for a --help footer: a heading line, then each item on lines of
// their own, indented, the text folded to `width`.
std::string help_section(std::string_view heading, const std::vector<Item>& items, size_t width);

}  // namespace cli
