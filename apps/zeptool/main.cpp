// zeptool: everything around the demo - headless recordings, screenshots,
// playing with front-end options, and the tools that make and check data
// files.
#include <cstdio>
#include <exception>
#include <string_view>

#include <CLI/CLI.hpp>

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
    CLI::App app{"zeptool: record, play and make data for the zep demo"};
    app.require_subcommand(1);
    app.set_help_all_flag("--help-all", "Show help for every subcommand");
    int status = 0;
    zeptool::add_record_commands(app, status);
    zeptool::add_play_command(app, status);
    zeptool::add_tool_commands(app, status);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForAllHelp& help) {
        return app.exit(help);
    } catch (const CLI::ParseError& error) {
        return report(error.what(), errors::STATUS_BAD_INPUT, " (see --help)");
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
