// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The command lines of zep and of zeptool's top level as CLI11 trees: one
// tree parses the options, prints --help, and is walked for the manual
// pages and the shell completions, so that all of them say the same.
#pragma once

#include <CLI/CLI.hpp>

#include "cli/manual_page.hpp"

namespace cli {

// zep: --help and --version (each prints and throws CLI11's CallForHelp or
// CallForVersion, for App::exit); every other argument is ignored, as the demo
// ignored its command line on DOS.
void describe_zep(CLI::App& app);
// zeptool's name, description, --version and help footer; apps/zeptool adds
// the commands, and then list_as_commands files them, at every level, under
// "Commands" in the help (CLI11 says "Subcommands").
void describe_zeptool(CLI::App& app);
void list_as_commands(CLI::App& app);

// The prose of each manual page beside what the tree gives.
ManualText zep_manual_text();
ManualText zeptool_manual_text();

}  // namespace cli
