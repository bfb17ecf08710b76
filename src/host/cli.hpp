// What every zeptool subcommand shares: how a failure is reported.
#pragma once

#include <stdexcept>
#include <string>

#include <CLI/CLI.hpp>

namespace host {

// Thrown by a subcommand: zeptool prints "zeptool: <message>" as one line on
// standard error and exits with `status` (1 for a failed job, 2 for bad
// arguments or input).
struct CommandFailure : std::runtime_error {
    CommandFailure(int status, const std::string& message)
        : std::runtime_error(message), status(status) {}
    int status;
};

// A subcommand that ran to its end sets the exit status here (0 by default).
extern int command_status;

// record, shot, play.
void add_host_commands(CLI::App& app);

}  // namespace host

namespace tools {
// font, logo, sine, check, text, data.
void add_tool_commands(CLI::App& app);
}  // namespace tools
