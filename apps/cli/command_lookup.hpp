// Finding the command a user named in a CLI11 tree, and saying which one
// they may have meant when the name is unknown, before CLI11 parses (it would
// only say that a subcommand is required).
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

// Follows the words of a command line that name commands from the top of
// the tree, stopping at the first option or at a command without commands
// below it; the message for the first word that names none, if any.
std::optional<std::string> check_command_words(const CLI::App& app,
                                               const std::vector<std::string>& arguments);

}  // namespace cli
