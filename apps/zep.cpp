// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// zep: the demo. It reads its data files from the current directory and
// shows itself in a window when there is a display, else in the terminal.
// It answers --help and --version; every other argument is ignored, as on
// DOS, so that `zep` with or without arguments is the demo itself.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/build_info.hpp"
#include "cli/programs.hpp"
#include "errors/errors.hpp"
#include "files/quoted_text.hpp"
#include "play/play_demo.hpp"
#include "run/data_directory.hpp"

namespace {

// After the demo's "Where is file ZEP.QX1?": where the files come from.
void say_where_the_data_is() {
    std::string hint = "zep: to get the data files, run \"zeptool data -o .\" here";
    const std::filesystem::path installed(cli::INSTALLED_DATA_DIR);
    if (!run::first_missing_data_file(installed)) {
        hint +=
            ", or run zep in " + files::quoted_text(installed.string()) + ", where it is installed";
    }
    std::fprintf(stderr, "%s\n", hint.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app;
    cli::describe_zep(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error);
    }
    try {
        play::PlayOptions options;
        options.run.clock = pc::ClockKind::Real;
        const int status = play::play_demo(options);
        if (status != 0 && run::first_missing_data_file(options.run.data_dir)) {
            say_where_the_data_is();
        }
        return status;
    } catch (const errors::Failure& failure) {
        std::fprintf(stderr, "zep: %s\n", files::one_line(failure.what()).c_str());
        return failure.status;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zep: %s\n", files::one_line(error.what()).c_str());
        return 1;
    }
}
