// zeptool: everything around the demo - headless recordings, screenshots,
// playing with front-end options, and the tools that make and check data
// files.
#include <cstdio>
#include <exception>

#include <CLI/CLI.hpp>

#include "commands.hpp"
#include "files/errors.hpp"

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
        std::fprintf(stderr, "zeptool: %s (see --help)\n", error.what());
        return files::STATUS_BAD_INPUT;
    } catch (const files::Failure& failure) {
        std::fprintf(stderr, "zeptool: %s\n", failure.what());
        return failure.status;
    } catch (const files::InputError& error) {
        std::fprintf(stderr, "zeptool: %s\n", error.what());
        return files::STATUS_BAD_INPUT;
    } catch (const files::OutputError& error) {
        std::fprintf(stderr, "zeptool: %s\n", error.what());
        return files::STATUS_FAILED;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zeptool: %s\n", error.what());
        return files::STATUS_FAILED;
    }
    return status;
}
