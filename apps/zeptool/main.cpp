// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// zeptool: everything around the demo - headless recordings, screenshots,
// playing with front-end options, and the tools that make and check data
// files.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/command_lookup.hpp"
#include "cli/manual_page.hpp"
#include "cli/programs.hpp"
#include "commands.hpp"
#include "errors/errors.hpp"
#include "files/quoted_text.hpp"

namespace {

// Every message is one line, whatever text of the user's or of a library's
// it quotes (CLI11 and the system quote what they were given as it is).
int report(std::string_view message, int status, const char* after = "") {
    std::fprintf(stderr, "zeptool: %s%s\n", files::one_line(message).c_str(), after);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app;
    cli::describe_zeptool(app);
    app.require_subcommand(1);
    int status = 0;
    zeptool::add_record_commands(app, status);
    zeptool::add_play_command(app, status);
    zeptool::add_tool_commands(app, status);
    zeptool::add_link_command(app, status);
    zeptool::add_help_commands(app, status);
    cli::list_as_commands(app);
    if (argc < 2) {
        std::fputs(app.help().c_str(), stderr);
        return errors::STATUS_BAD_INPUT;
    }
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (const auto unknown = cli::check_command_line(app, arguments)) {
        return report(*unknown, errors::STATUS_BAD_INPUT);
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        return app.exit(done);
    } catch (const CLI::ParseError& error) {
        const std::string see =
            " (see " + cli::command_path(cli::named_command(app, arguments)) + " --help)";
        return report(error.what(), errors::STATUS_BAD_INPUT, see.c_str());
    } catch (const errors::Failure& failure) {
        return report(failure.what(), failure.status);
    } catch (const errors::InputError& error) {
        return report(error.what(), errors::STATUS_BAD_INPUT);
    } catch (const errors::OutputError& error) {
        return report(error.what(), errors::STATUS_FAILED);
    } catch (const std::exception& error) {
        return report(error.what(), errors::STATUS_FAILED);
    }
    return status;
}
