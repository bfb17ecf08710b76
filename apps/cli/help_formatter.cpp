// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "cli/help_formatter.hpp"

#include <string_view>

#include "cli/program_text.hpp"

namespace cli {

// Lays out the pieces of CLI11's help to a fixed width. Options and commands pass through hanging,
// with the name on the left and the text from the column width on; descriptions and footers come
// from the base formatter and are then folded.
std::string HelpFormatter::make_option(const CLI::Option* option, bool is_positional) const {
    return hanging(make_option_name(option, is_positional) + make_option_opts(option),
                   make_option_desc(option), get_column_width(), width_chars_);
}

std::string HelpFormatter::make_subcommand(const CLI::App* command) const {
    return hanging(command->get_display_name(true), command->get_description(), get_column_width(),
                   width_chars_);
}

std::string HelpFormatter::make_description(const CLI::App* app) const {
    const std::string description = CLI::Formatter::make_description(app);
    return description.empty() ? description : folded(description, 0, width_chars_);
}

std::string HelpFormatter::make_expanded(const CLI::App* command) const {
    constexpr size_t EXPANDED_INDENT = 2;
    // Narrows a copy, since this method is const and the other sections keep the full width: 80
    // becomes 78 here.
    HelpFormatter inner(*this);
    inner.width_chars_ = width_chars_ - EXPANDED_INDENT;
    // The qualified call runs the base layout, whose virtual calls still reach the overrides above
    // with the narrower width. An unqualified call would re-enter this method without end.
    return inner.CLI::Formatter::make_expanded(command);
}

std::string HelpFormatter::make_footer(const CLI::App* app) const {
    const std::string footer = CLI::Formatter::make_footer(app);
    std::string out;
    size_t start = 0;
    while (start < footer.size()) {
        size_t end = footer.find('\n', start);
        if (end == std::string::npos) end = footer.size();
        const std::string_view line(footer.data() + start, end - start);
        // Fitting lines, blank ones included, keep their spacing.
        if (line.size() <= width_chars_) {
            out.append(line);
            out += '\n';
        } else {
            out += folded(line, line.find_first_not_of(' '), width_chars_);
        }
        start = end + 1;
    }
    return out;
}

}  // namespace cli
