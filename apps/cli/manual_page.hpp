// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// A manual page in man(7) form, written from a CLI11 command tree: the
// synopsis, every command and every option with its value's type, default
// and description, and the sections that the tree does not hold (keys,
// files, exit statuses, examples) from a ManualText.
#pragma once

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/program_text.hpp"

namespace cli {

struct ManualText {
    int section = 1;
    std::string summary;                   // the NAME line's text after the dash
    std::vector<std::string> description;  // paragraphs
    std::vector<Item> keys;
    std::vector<Item> files;
    std::vector<Item> exit_statuses;
    std::vector<Item> examples;         // command, what it does
    std::vector<std::string> see_also;  // "zeptool(1)"
};

std::string manual_page(const CLI::App& app, const ManualText& text);

// Every command below `app` that a user may name (hidden ones left out),
// parents before their children.
std::vector<const CLI::App*> visible_commands(const CLI::App& app);

// "zeptool font build": the names from the top of the tree down.
std::string command_path(const CLI::App& command);

}  // namespace cli
