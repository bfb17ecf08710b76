// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// zeptool help, completion and manual: the command tree describing itself.
// help prints a command's help as --help does; completion writes a shell's
// completion script and manual a manual page (for the build, which installs
// them), both walked from the same tree that parses the options.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/command_lookup.hpp"
#include "cli/completion.hpp"
#include "cli/manual_page.hpp"
#include "cli/programs.hpp"
#include "commands.hpp"
#include "errors/errors.hpp"
#include "files/file_set.hpp"
#include "files/quoted_text.hpp"

namespace zeptool {

namespace {

// Text to standard output, or to a file written whole.
void deliver(const std::string& text, const std::string& output) {
    // No -o and "-o -" mean the same. The help command passes an empty name to get here.
    if (output.empty() || output == "-") {
        // fwrite may do no more than fill the buffer, so a full disk or similar error can first
        // appear at the flush. Without that check the command would report success for lost
        // output.
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
            std::fflush(stdout) != 0) {
            throw errors::OutputError("standard output: cannot write");
        }
        return;
    }
    files::write_file_atomically(output, files::Bytes(text.begin(), text.end()));
}

}  // namespace

// The callbacks run while the tree is parsed, after this function has returned. The option values
// therefore live in shared pointers that the callbacks hold, while `app` and `status` are captured
// by reference and must outlive the parse. As the tree is read in the callbacks, commands added
// after this call are described too.
void add_help_commands(CLI::App& app, int& status) {
    auto words = std::make_shared<std::vector<std::string>>();
    CLI::App* help = app.add_subcommand(
        "help", "Print the help of zeptool or of a command, as --help does (zeptool help record)");
    help->add_option("COMMAND", *words, "The command, e.g. record or font build")->type_name("");
    help->callback([&app, words, &status] {
        // With no words the loop is skipped and the help is that of zeptool itself. For "help font
        // build" it steps from the top to font, then to build; an unknown word ends the walk, and
        // the message is made from the command reached so far.
        const CLI::App* command = &app;
        for (const std::string& word : *words) {
            const CLI::App* child = cli::command_named(*command, word);
            if (child == nullptr) {
                throw errors::Failure(errors::STATUS_BAD_INPUT,
                                      cli::unknown_command_message(*command, word));
            }
            command = child;
        }
        // The full path is passed as the name, so the help of a nested command reads "zeptool font
        // build" and not just "build".
        deliver(app.get_formatter()->make_help(command, cli::command_path(*command),
                                               CLI::AppFormatMode::Normal),
                "");
        // Set last, so a failure thrown above leaves the status as it was.
        status = 0;
    });

    struct CompletionArgs {
        std::string shell;
        std::string output;
    };
    auto completion_args = std::make_shared<CompletionArgs>();
    CLI::App* completion =
        app.add_subcommand("completion", "Print zeptool's completion script for bash, zsh or fish");
    completion->add_option("SHELL", completion_args->shell, "bash, zsh or fish")
        ->type_name("bash|zsh|fish")
        ->required();
    completion->add_option("-o,--output", completion_args->output, "The file to write")
        ->type_name("FILE");
    completion->callback([&app, completion_args, &status] {
        const auto shell = cli::shell_named(completion_args->shell);
        // The type name "bash|zsh|fish" is a label for the help and restricts nothing, so a wrong
        // shell name gets as far as this test. It comes before deliver, and no file is written.
        if (!shell) {
            throw errors::Failure(errors::STATUS_BAD_INPUT,
                                  "no completion for shell '" +
                                      files::quoted_text(completion_args->shell) +
                                      "': " + std::string(cli::SHELL_NAMES));
        }
        deliver(cli::completion_script(app, *shell), completion_args->output);
        status = 0;
    });

    // For the build: the manual pages, from the trees of both programs.
    struct ManualArgs {
        std::string program;
        std::string output;
    };
    auto manual_args = std::make_shared<ManualArgs>();
    CLI::App* manual = app.add_subcommand("manual", "Write the manual page of zep or zeptool");
    // The empty group hides the command from the help, and list_as_commands skips it for the same
    // reason. It can still be run by name.
    manual->group("");
    manual->add_option("PROGRAM", manual_args->program, "zep or zeptool")
        ->type_name("zep|zeptool")
        ->required();
    manual->add_option("-o,--output", manual_args->output, "The file to write")->type_name("FILE");
    manual->callback([&app, manual_args, &status] {
        if (manual_args->program == "zeptool") {
            // zeptool's page is made from the very tree that is being parsed.
            deliver(cli::manual_page(app, cli::zeptool_manual_text()), manual_args->output);
        } else if (manual_args->program == "zep") {
            // zep's tree belongs to another program, so one is built here just to be described; it
            // is never parsed. It has to last only until manual_page has returned its string.
            CLI::App zep;
            cli::describe_zep(zep);
            deliver(cli::manual_page(zep, cli::zep_manual_text()), manual_args->output);
        } else {
            throw errors::Failure(errors::STATUS_BAD_INPUT,
                                  "no manual page for '" +
                                      files::quoted_text(manual_args->program) +
                                      "': zep or zeptool");
        }
        status = 0;
    });
}

}  // namespace zeptool
