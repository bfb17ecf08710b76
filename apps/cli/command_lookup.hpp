// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Finding the command a user named in a CLI11 tree, and saying which
// command or option they may have meant when a name is unknown, before
// CLI11 parses (it would only say that a subcommand is required, or that an
// argument was not expected, or that a required option is missing).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace cli {

// The command of `parent` named `name` (a hidden one too); none when there
// is none.
const CLI::App* command_named(const CLI::App& parent, const std::string& name);

// "unknown command 'recrod' (did you mean 'record'?)" or, with no visible
// command close, "unknown command 'x' (zeptool help lists the commands)".
std::string unknown_command_message(const CLI::App& parent, const std::string& name);

// The deepest command that the leading words of a command line name.
const CLI::App& named_command(const CLI::App& app, const std::vector<std::string>& arguments);

// Follows the command words of a command line from the top of the tree,
// then the long options of the command they name; the message for the
// first word that names no command, or the first --name that the command
// has no option of ("unknown option '--fraems' (did you mean '--frames'?)").
std::optional<std::string> check_command_line(const CLI::App& app,
                                              const std::vector<std::string>& arguments);

}  // namespace cli
