// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "cli/programs.hpp"

#include <memory>

#include "cli/build_info.hpp"
#include "cli/help_formatter.hpp"
#include "cli/program_text.hpp"

namespace cli {

namespace {

// Sets up the CLI11 trees of two programs and fills the ManualText that goes with each tree in its
// manual page. Both draw on the same lists from program_text: the help footers fold them to the
// terminal's width at once, while the manual texts pass them on unfolded. The describe functions
// have to run before the tree is parsed. For zeptool the order is describe_zeptool, then the
// commands, then list_as_commands, which reaches just the commands already in the tree.
const char* const ZEP_SUMMARY = "a faithful re-creation of a small 1990s PC graphics demo";

// Worded once for two uses: the help footer folds it as a paragraph, and the manual text appends
// it to one. It therefore holds no line breaks of its own.
std::string zep_data_hint() {
    return "Without its data files the demo says \"Where is file ZEP.QX1?\" and ends: write "
           "them here with \"zeptool data -o .\", or run zep in " +
           std::string(INSTALLED_DATA_DIR) + ", where they are installed.";
}

std::string zep_about() {
    return std::string(
        "zep switches a modelled VGA to 320x200 in 16 colours and, until Esc, "
        "shows an animated logo, a drifting star field and a scroller of "
        "rotating vector letters. It runs on a model of the PC it was written "
        "for, in a window when a display is available, else in the terminal.");
}

}  // namespace

void describe_zep(CLI::App& app) {
    // Measured once and given to both the formatter and the footer, so that options and footer
    // fold to the same edge.
    const size_t width = help_width_chars();
    app.formatter(std::make_shared<HelpFormatter>(width));
    app.name("zep");
    app.description(std::string("zep: ") + ZEP_SUMMARY);
    // get_name() returns the name set above, so app.name has to come first or the version line
    // would lack it. The line is built here, not when the flag is parsed.
    app.set_version_flag("--version", version_line(app.get_name()), "Print the version and exit");
    // As on DOS, the demo takes no arguments and ignores whatever it is given.
    app.allow_extras();
    // The footer is put together now, as finished text. Each piece already ends with a newline, so
    // every added "\n" makes one blank line between sections.
    app.footer(
        folded(zep_about(), 0, width) + "\n" + help_section("Keys", demo_keys(), width) + "\n" +
        help_section("Files", zep_files(), width) + "\n" + folded(zep_data_hint(), 0, width) +
        "\n" + help_section("Exit status", zep_exit_statuses(), width) + "\n" +
        folded("zeptool plays, records and makes data for the demo: zeptool --help.", 0, width));
}

void describe_zeptool(CLI::App& app) {
    const size_t width = help_width_chars();
    app.formatter(std::make_shared<HelpFormatter>(width));
    app.name("zeptool");
    app.description("zeptool: record, play and make data for the zep demo");
    // Set before the commands are added, which share the top's formatter.
    app.get_formatter()->label("SUBCOMMAND", "COMMAND");
    app.set_help_all_flag("--help-all", "Print the help of every command and exit");
    app.set_version_flag("--version", version_line(app.get_name()), "Print the version and exit");
    // Only the exit statuses go into this footer; the keys and files of zeptool are in its manual
    // text.
    app.footer("zeptool help COMMAND, or zeptool COMMAND --help, describes a command.\n\n" +
               help_section("Exit status", zeptool_exit_statuses(), width));
}

// Works down the tree, so commands inside commands, such as font build, are filed as well. Call it
// after the last command is added, since later ones would keep CLI11's own group.
void list_as_commands(CLI::App& app) {
    // An empty group is how CLI11 hides a command. Giving such a command a group would make it
    // show in the help, so the filter passes it by, together with whatever is below it.
    for (CLI::App* command :
         app.get_subcommands([](CLI::App* sub) { return !sub->get_group().empty(); })) {
        command->group("Commands");
        list_as_commands(*command);
    }
}

ManualText zep_manual_text() {
    ManualText text;
    // Section 6 is where man keeps games, and section 1 user commands. The references written as
    // zep(6) and zeptool(1) in these texts have to agree with the numbers set here and in
    // zeptool_manual_text.
    text.section = 6;
    text.summary = ZEP_SUMMARY;
    text.description = {
        zep_about(),
        "zep takes no arguments but --help and --version; any other is ignored, as the demo "
        "ignored its command line on DOS. It reads its six data files from the current "
        "directory. " +
            zep_data_hint(),
        "zeptool(1) shows the demo with more choices (zeptool play), records it to video "
        "files and makes data sets of one's own.",
    };
    text.keys = demo_keys();
    text.files = zep_files();
    text.exit_statuses = zep_exit_statuses();
    text.examples = {
        {"cd " + std::string(INSTALLED_DATA_DIR) + " && zep",
         "Run the demo on the installed data set."},
        {"zeptool data -o . && zep", "Write the default data set here, then run the demo."},
    };
    text.see_also = {"zeptool(1)"};
    return text;
}

ManualText zeptool_manual_text() {
    ManualText text;
    text.section = 1;
    // The same words follow "zeptool: " in describe_zeptool, as a separate literal, so a change
    // belongs in both places.
    text.summary = "record, play and make data for the zep demo";
    text.description = {
        "zeptool does everything around the zep(6) demo: it shows it with the front end's "
        "options, records it on a virtual clock to video files and pictures, and makes and "
        "checks the six data files that the demo reads.",
        "Recordings run on a virtual clock: the same data, keys and text always give the same "
        "frames, as fast as the machine allows. A key script such as 40:+,41:+,300:esc presses "
        "keys at given frames. --scale means the same everywhere: the 320x200 picture enlarged "
        "by a whole factor per axis, N or XxY.",
        "record and shot show the demo's own console text only when it says why the demo "
        "stopped (a missing data file), or with --console.",
    };
    text.keys = demo_keys();
    text.files = zeptool_files();
    text.exit_statuses = zeptool_exit_statuses();
    // The figures in the examples hang together: 2100 / 70.086 is about 29.96 seconds and 700 /
    // 70.086 about 9.99, and 5x6 makes 320x200 into 1600x1200. Changing a frame count or a scale
    // means changing its description too.
    text.examples = {
        {"zeptool record --frames 2100 -o demo.mp4",
         "Thirty seconds of the demo as H.264 at its own 70.086 frames a second."},
        {"zeptool record --frames 700 --keys 40:+,41:+ -o fast.gif",
         "Ten seconds as a GIF, the scroller sped up twice at frame 40."},
        {"zeptool shot --frame 400 --scale 5x6 -o zep.png",
         "Frame 400 as a 1600x1200 picture with square pixels."},
        {"zeptool data -o mydata && zeptool check mydata",
         "Write the default data set and check it as the demo would read it."},
        {"zeptool completion bash > ~/.local/share/bash-completion/completions/zeptool",
         "Completion for bash, made from the same command tree that parses the options."},
    };
    text.see_also = {"zep(6)", "ffmpeg(1)"};
    return text;
}

}  // namespace cli
