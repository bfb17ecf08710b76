// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// zeptool's subcommands. Each add_* function registers its commands; a
// command that runs to its end puts its exit status into `status` and
// reports failures by throwing errors::Failure (or an InputError, status 2,
// or an OutputError, status 1), which main turns into one line on standard
// error.
#pragma once

#include <CLI/CLI.hpp>

namespace zeptool {

// record, shot.
void add_record_commands(CLI::App& app, int& status);
// play, pacing.
void add_play_command(CLI::App& app, int& status);
// font, logo, sine, check, text, data.
void add_tool_commands(CLI::App& app, int& status);
// link.
void add_link_command(CLI::App& app, int& status);
// help, completion, and the hidden manual; they describe `app` itself.
void add_help_commands(CLI::App& app, int& status);

}  // namespace zeptool
