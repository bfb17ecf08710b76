// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "cli/program_text.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <sstream>

#include "cli/build_info.hpp"
#include "errors/errors.hpp"

namespace cli {

namespace {

// Where a footer item's text starts; the help's width where nothing says.
constexpr size_t HELP_TEXT_COLUMN = 16;
constexpr size_t DEFAULT_WIDTH_CHARS = 79;
// Item text starts at column 16, so even the narrowest fold leaves it 24 characters.
constexpr size_t MIN_WIDTH_CHARS = 40;

std::string status(int value) {
    return std::to_string(value);
}

std::string installed_data_text() {
    return "The default data set, installed in " + std::string(INSTALLED_DATA_DIR) +
           "; zeptool data -o DIR writes the same six files anywhere.";
}

// The files' item of the installed user guide.
Item guide_item() {
    return {std::string(INSTALLED_GUIDE),
            "The user guide: the keys, the data set, making your own text, font and logo, "
            "recording for video sites."};
}

}  // namespace

std::vector<Item> demo_keys() {
    return {
        {"+ and -", "Change the scroll speed (the keypad's too)."},
        {"Esc", "End the demo."},
        {"Pause or F9", "Stop the demo's clock, and start it again (window and terminal)."},
        {"F10", "While stopped, step one frame (window and terminal)."},
        {"Left and Right",
         "Go five seconds of the demo back and on, with the keys pressed before (window and "
         "terminal)."},
        {"Home", "Go to the start (window and terminal)."},
        {"F11 or Alt+Enter", "Toggle fullscreen (window)."},
        {"F12",
         "Save the picture on the screen as zep-NNNN.png in the current directory "
         "(window)."},
    };
}

std::vector<Item> zep_files() {
    return {
        {"ZEP.QX1 ... ZEP.QX6",
         "The data files (font, rotation table, four logo frames), read from the current "
         "directory, names in any case."},
        {std::string(INSTALLED_DATA_DIR), installed_data_text()},
        guide_item(),
    };
}

std::vector<Item> zeptool_files() {
    return {
        {"ZEP.QX1 ... ZEP.QX6",
         "The data files, read from --data DIR or the current directory. When play, record "
         "or shot is given no --data and the current directory holds none of the six, they use "
         "the default data set built into zeptool and say so on standard error."},
        {std::string(INSTALLED_DATA_DIR), installed_data_text()},
        guide_item(),
    };
}

// Statuses named in errors are printed from their constants, so the list follows a change there.
// Ctrl-C sends SIGINT, signal 2, hence 128 + 2 = 130.
std::vector<Item> zep_exit_statuses() {
    return {
        {"0", "The demo ended (Esc, or the window was closed)."},
        {status(errors::STATUS_FAILED), "A data file is missing (the demo's own failure)."},
        {status(errors::STATUS_BAD_INPUT), "There is nowhere to show the demo."},
        {"128+N", "Ended by signal N (Ctrl-C: 130)."},
    };
}

std::vector<Item> zeptool_exit_statuses() {
    return {
        {"0", "Done."},
        {status(errors::STATUS_FAILED),
         "The job could not be done: a data file is missing (the demo's own failure), an "
         "output cannot be written; check: the data set has findings."},
        {status(errors::STATUS_BAD_INPUT), "A usage or input error: bad arguments or a bad file."},
        {status(errors::STATUS_ENDED_EARLY),
         "The demo ended (Esc) or the run was stopped (Ctrl-C) before the frames asked for; "
         "what was recorded is kept, complete."},
        {status(errors::STATUS_OUTPUT_CLOSED),
         "The output's reader went away (a closed pipe or FIFO); what it read is all there is."},
        {"128+N", "Abandoned by signal N; nothing of the run is kept."},
    };
}

std::string version_line(std::string_view program) {
    return std::string(program) + " " + std::string(VERSION);
}

size_t help_width_chars() {
    winsize size{};
    // isatty is asked first, so a pipe or file never reaches ioctl. A terminal that reports 0
    // columns counts as no terminal, which lets $COLUMNS decide.
    const bool terminal = ::isatty(STDOUT_FILENO) && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0;
    return help_width_chars(terminal ? size.ws_col : 0, std::getenv("COLUMNS"));
}

// A known terminal width wins, and $COLUMNS is then not parsed. 80 columns give 79; 30 give 40,
// the larger of 40 and 29.
size_t help_width_chars(size_t terminal_columns, const char* columns_variable) {
    size_t columns = terminal_columns;
    if (columns == 0 && columns_variable != nullptr) {
        const std::string_view value(columns_variable);
        const auto [end, error] =
            std::from_chars(value.data(), value.data() + value.size(), columns);
        // The whole value must be a number: "100x" parses as 100 but stops at the x, so it is
        // dropped, as are an empty value, "-5" and a number too large for size_t.
        if (error != std::errc() || end != value.data() + value.size()) columns = 0;
    }
    // Has to come before the subtraction, since 0 - 1 in size_t wraps to a huge width. COLUMNS=0
    // ends here too.
    if (columns == 0) return DEFAULT_WIDTH_CHARS;
    return std::max(MIN_WIDTH_CHARS, columns - 1);
}

// Fills each line greedily. With indent 2 and width 7, "aa bb cc" gives "  aa bb", exactly 7 long,
// then "  cc". Lengths are in bytes, so a character of several UTF-8 bytes counts more than once.
std::string folded(std::string_view text, size_t indent, size_t width) {
    std::ostringstream out;
    size_t start = 0;
    // Each line of the text folded on its own.
    while (true) {
        const size_t end = text.find('\n', start);
        const std::string_view paragraph = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        std::string line(indent, ' ');
        bool line_empty = true;
        std::istringstream words{std::string(paragraph)};
        std::string word;
        // Reading with >> splits at white space, so runs of spaces shrink to one and leading ones
        // vanish.
        while (words >> word) {
            // The 1 is the space before the word. A word too long for any line stands alone and
            // runs past the width; the line_empty test keeps a blank line from being written ahead
            // of it.
            if (!line_empty && line.size() + 1 + word.size() > width) {
                out << line << '\n';
                line.assign(indent, ' ');
                line_empty = true;
            }
            if (!line_empty) line += ' ';
            line += word;
            line_empty = false;
        }
        // A blank line is written without its indent, and empty text gives a single newline.
        out << (line_empty ? std::string() : line) << '\n';
        if (end == std::string_view::npos) break;
        // After a final newline, start equals text.size(), which substr allows; the result then
        // ends with one more, blank line.
        start = end + 1;
    }
    return out.str();
}

// Folds the text with a full indent, then lays the term over the spaces at the front. The text's
// first line must hold a word, as a blank one has no indent to overwrite.
std::string hanging(std::string_view term, std::string_view text, size_t column, size_t width) {
    const std::string indented = "  " + std::string(term);
    if (text.empty()) return indented + '\n';
    std::string out = folded(text, column, width);
    // At least one space must part term and text. With column 16, "Left and Right" takes 2 + 14 =
    // 16 and gets its own line; "Pause or F9" takes 13 and leaves three spaces.
    if (indented.size() >= column) return indented + '\n' + out;
    out.replace(0, indented.size(), indented);
    return out;
}

// Ends without a blank line, so callers put a "\n" between sections themselves.
std::string help_section(std::string_view heading, const std::vector<Item>& items, size_t width) {
    std::string out = std::string(heading) + ":\n";
    for (const Item& item : items) out += hanging(item.term, item.text, HELP_TEXT_COLUMN, width);
    return out;
}

}  // namespace cli
