// zeptool: everything around the demo - headless recordings, screenshots,
// playing with host options, and the tools that make and check data files.
#include <cstdio>
#include <exception>

#include <CLI/CLI.hpp>

#include "host/cli.hpp"

int main(int argc, char** argv) {
    CLI::App app{"zeptool: record, play and make data for the zep demo"};
    app.require_subcommand(1);
    app.set_help_all_flag("--help-all", "Show help for every subcommand");
    host::add_host_commands(app);
    tools::add_tool_commands(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForAllHelp& help) {
        return app.exit(help);
    } catch (const CLI::ParseError& error) {
        std::fprintf(stderr, "zeptool: %s (see --help)\n", error.what());
        return 2;
    } catch (const host::CommandFailure& failure) {
        std::fprintf(stderr, "zeptool: %s\n", failure.what());
        return failure.status;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zeptool: %s\n", error.what());
        return 1;
    }
    return host::command_status;
}
