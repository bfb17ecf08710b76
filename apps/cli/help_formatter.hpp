// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// CLI11's help with every option's and command's text folded beside its name
// to a width (the terminal's: help_width_chars), where CLI11 would write each
// on one line however long.
#pragma once

#include <cstddef>
#include <string>

#include <CLI/CLI.hpp>

namespace cli {

class HelpFormatter : public CLI::Formatter {
  public:
    explicit HelpFormatter(size_t width_chars) : width_chars_(width_chars) {}

    std::string make_option(const CLI::Option* option, bool is_positional) const override;
    std::string make_subcommand(const CLI::App* command) const override;
    std::string make_description(const CLI::App* app) const override;
    // A footer's lines as they are where they fit (the lists of
    // help_section are folded already), a longer one folded at its indent.
    std::string make_footer(const CLI::App* app) const override;
    // A command's help within --help-all, which CLI11 indents by two
    // spaces: folded two narrower.
    std::string make_expanded(const CLI::App* command) const override;

  private:
    size_t width_chars_;
};

}  // namespace cli
