// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// zeptool play: the demo shown as zep shows it, with the front end's options;
// zeptool pacing: what each pacing mode would show on a given display.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "commands.hpp"
#include "errors/errors.hpp"
#include "option_checks.hpp"
#include "picture/picture_area.hpp"
#include "picture/picture_scale.hpp"
#include "play/play_demo.hpp"
#include "present/pacing_report.hpp"
#include "run/data_directory.hpp"
#include "run/key_script.hpp"
#include "run/scroll_text_file.hpp"
#include "run_data.hpp"
#include "terminal/terminal_query.hpp"

namespace zeptool {

namespace {

// Adds the `play` and `pacing` subcommands to the CLI11 app. Parsing writes each option into an
// argument struct; once it is done, the chosen subcommand's callback turns those strings into
// typed options and shows the demo, or prints a simulated report line by line. The callbacks hold
// the structs through shared pointers, so the fields CLI11 writes into outlive the function that
// registered them. Results go back through the `status` reference, and failures leave as
// exceptions through the parse call.
struct PlayArgs {
    bool window = false;
    bool terminal = false;
    std::string data;  // empty: none given (run_data.hpp)
    std::string text;
    std::string link;
    bool fullscreen = false;
    std::string scale;
    bool no_aspect = false;
    // Starts as the default mode's own name, so the help can show it and `play` has a name to look
    // up when the option is left out.
    std::string pacing{present::pacing_mode_name(present::DEFAULT_PACING_MODE)};
    bool stats = false;
    // The string cannot tell a default from the same word typed by the user, so the callback fills
    // this from the option's count.
    bool pacing_chosen = false;
    std::string graphics;
};

struct PacingReportArgs {
    double hz = 0;
    double seconds = present::DEFAULT_REPORT_SECONDS;
};

// Resolves the options in order: link, text, scale, pacing and graphics first, the data set last.
// A bad value therefore ends the command before any data set is chosen or a front end opens.
int play(const PlayArgs& args) {
    play::PlayOptions options;
    // With neither flag the choice is left to Automatic. The two flags exclude each other at parse
    // time, so testing the window first decides nothing between them.
    options.front_end = args.window     ? play::FrontEnd::Window
                        : args.terminal ? play::FrontEnd::Terminal
                                        : play::FrontEnd::Automatic;
    options.run.clock = pc::ClockKind::Real;
    const std::optional<maker::LinkShow> link = read_link(args.link);
    if (link) {
        // A link without text leaves `run.text` as it was, while its keys are taken in either
        // case; `play` has no key option of its own.
        if (!link->text.empty()) options.run.text = link->text;
        options.keys = run::parse_key_script(link->keys);
    }
    if (!args.text.empty()) options.run.text = run::load_scroll_text_file(args.text);
    options.fullscreen = args.fullscreen;
    options.keep_aspect = !args.no_aspect;
    if (!args.scale.empty()) {
        // "N" keeps the picture's shape on the screen (320N x 240N at 4:3,
        // 320N x 200N with square pixels); "XxY" is 320X x 200Y, as the
        // recorders write it.
        const picture::Scale scale = picture::parse_scale(args.scale);
        // Only digits means the "N" form. With the aspect kept, "3" gives 960 x 720, since 320 * 3
        // * 3 / 4 = 720; "3x3" contains an x and gives 960 x 600, as does "3" with --no-aspect.
        // The size fields are left alone when no scale was given.
        const bool uniform = args.scale.find_first_not_of("0123456789") == std::string::npos;
        options.window_width = pc::SCREEN_WIDTH * scale.x;
        options.window_height =
            uniform && options.keep_aspect
                ? pc::SCREEN_WIDTH * scale.y * picture::ASPECT_HEIGHT / picture::ASPECT_WIDTH
                : pc::SCREEN_HEIGHT * scale.y;
    }
    // The optional is dereferenced unchecked because the name is either the default's or one that
    // IsMember let through, and both come from `pacing_mode_name`. The parser must go on accepting
    // each name that function gives.
    options.pacing = *present::parse_pacing_mode(args.pacing);
    options.pacing_chosen = args.pacing_chosen;
    if (!args.graphics.empty()) options.graphics = terminal::parse_graphics(args.graphics);
    options.stats = args.stats;
    // A local of this function, so it stays alive until `play_demo` has returned.
    const RunData data(args.data, link);
    options.run.data_dir = data.directory();
    run::require_data_directory(options.run.data_dir);
    const int status = play::play_demo(options);
    // The demo has shown its own words for a missing file; these name it
    // and its directory on standard error.
    if (status != 0) {
        // The demo's own exit status travels in the exception, so the process still ends with it.
        // The return below is reached only with 0.
        throw errors::Failure(status, run::missing_data_file_message(options.run.data_dir));
    }
    return status;
}

}  // namespace

// Registers both subcommands. `status` is captured by reference and must outlive the parsing of
// `app`.
void add_play_command(CLI::App& app, int& status) {
    // CLI11 keeps references to the fields, not copies. The callback's copy of this pointer keeps
    // them alive once this function has returned.
    auto args = std::make_shared<PlayArgs>();
    CLI::App* player =
        app.add_subcommand("play", "Show the demo in a window or in the terminal, as zep does");
    CLI::Option* window = player->add_flag("--window", args->window, "Show it in a window");
    CLI::Option* terminal =
        player->add_flag("--terminal", args->terminal, "Show it in this terminal");
    window->excludes(terminal);
    CLI::Option* data =
        player->add_option("--data", args->data, DATA_OPTION_TEXT)->type_name("DIR");
    CLI::Option* text =
        player
            ->add_option("--text", args->text,
                         "File whose bytes replace the built-in scroll text (must end with z)")
            ->type_name("FILE");
    // The name has no dashes, so this is a positional argument. It excludes --data and --text
    // because a link takes part in choosing both.
    player->add_option("LINK", args->link, LINK_OPTION_TEXT)
        ->type_name("")
        ->excludes(data)
        ->excludes(text);
    player->add_flag("--fullscreen", args->fullscreen, "Start the window in fullscreen");
    // Kept as text after the check, because `play` needs to know which form was written: 4 and 4x4
    // scale alike but can differ in window height.
    player
        ->add_option("--scale", args->scale,
                     "Window size: N keeps the picture's shape (320N x 240N at 4:3), XxY is "
                     "320X x 200Y as the recorders write it (5x6: 1600x1200); a window larger "
                     "than the screen opens as large as fits, with a message; default: to suit "
                     "the screen")
        ->type_name("N|XxY")
        ->check(scale_check());
    player->add_flag("--no-aspect", args->no_aspect,
                     "Square pixels (16:10) instead of the 4:3 screen");
    std::vector<std::string> modes;
    std::string mode_words;
    // The accepted words and the help are built from the same list of modes, so a mode added there
    // appears in both. The bar goes in front of each word but the first, which gives a|b|c.
    for (const present::PacingMode mode : present::PACING_MODES) {
        modes.emplace_back(present::pacing_mode_name(mode));
        mode_words += (mode_words.empty() ? "" : "|") + modes.back();
    }
    // The pointer is kept so that the callback can ask how often the option was given. The empty
    // description keeps the check from repeating the words already in the type name.
    CLI::Option* pacing_option =
        player
            ->add_option("--pacing", args->pacing,
                         "What each refresh of the window shows: vsync (the newest frame), blend "
                         "(two frames mixed by time), retime (one frame per refresh, the demo at "
                         "the display's rate) or free (each frame when due, for variable "
                         "refresh); the terminal shows each frame as it falls due")
            ->type_name(mode_words)
            ->check(CLI::IsMember(modes).description(""))
            ->capture_default_str();
    std::vector<std::string> graphics;
    std::string graphics_words;
    // This list is written out by hand: a kind left out of it is refused by the check below, even
    // if `parse_graphics` knows it.
    for (const auto kind :
         {terminal::Graphics::Auto, terminal::Graphics::Kitty, terminal::Graphics::Sixel,
          terminal::Graphics::Iterm, terminal::Graphics::Blocks, terminal::Graphics::Sextants}) {
        graphics.emplace_back(terminal::graphics_name(kind));
        graphics_words += (graphics_words.empty() ? "" : "|") + graphics.back();
    }
    player
        ->add_option("--graphics", args->graphics,
                     "What the terminal shows the picture with: auto (ask the terminal: kitty "
                     "images, sixel or iTerm2 images where it has them, else half-blocks), "
                     "kitty, sixel, iterm, blocks (half-blocks) or sextants (2x3 a cell, for "
                     "fonts with Unicode 13's sextants); default: $ZEP_GRAPHICS, else auto")
        ->type_name(graphics_words)
        ->check(CLI::IsMember(graphics).description(""));
    player->add_flag("--stats", args->stats,
                     "At the end, print how evenly the frames reached the screen: the figures "
                     "of `zeptool pacing` (see its --help) for this run, then interval_ms (the "
                     "mean time between refreshes that changed the picture), spread_ms (its "
                     "standard deviation: 0 when the picture changes at an even pace) and "
                     "ideal_ms (one frame of the clock the demo follows); in the terminal, "
                     "bytes_per_s sent and the frames shown_per_s and dropped_per_s");
    // Runs after parsing, when the count is final. Typing --pacing with the default's name still
    // counts as a choice.
    player->callback([args, pacing_option, &status] {
        args->pacing_chosen = pacing_option->count() > 0;
        status = play(*args);
    });

    auto report = std::make_shared<PacingReportArgs>();
    CLI::App* pacing = app.add_subcommand(
        "pacing", "Print what each pacing mode would do on a display of the given rate");
    pacing->footer(
        "One line per mode. refreshes: of the display; frames: of the demo that fell due; "
        "shown: in at least one refresh's picture (a blend's two frames both count); dropped: "
        "never shown; repeated: in the pictures of two or more refreshes; max_jump: the "
        "largest step in frame number from one refresh to the next (1 where no frame is "
        "skipped); judder_rms_ms and judder_max_ms: the RMS and the largest distance, in "
        "milliseconds of the demo, of the moment each new picture shows (a blend's two frames "
        "by their weights) from a straight line fitted through them over time: 0 where the "
        "picture moves on evenly, about 4.1 and 7.2 where whole frames come a refresh early "
        "or late (vsync at 60 Hz); cadence: refreshes each frame is on display, as the "
        "pattern that repeats (1,1,1,1,1,1,0: six frames once, one dropped; 2: every frame "
        "twice; C*N: N frames of C), irregular where none does (or the run is under two seconds). "
        "The display refreshes at "
        "exactly HZ; free is taken to run on a variable-refresh display at most that fast.");
    pacing->add_option("--refresh", report->hz, "The display's refresh rate in Hz")
        ->type_name("HZ")
        ->required()
        ->check(CLI::Range(present::MIN_REPORT_HZ, present::MAX_REPORT_HZ).description(""));
    // The lower bound keeps out zero and negative run lengths.
    pacing->add_option("--seconds", report->seconds, "How long a run to simulate")
        ->type_name("S")
        ->capture_default_str()
        ->check(CLI::Range(0.001, present::MAX_REPORT_SECONDS).description(""));
    pacing->callback([report, &status] {
        for (const std::string& line : present::pacing_report(report->hz, report->seconds)) {
            std::printf("%s\n", line.c_str());
        }
        // Flushing here makes a write error on buffered output, such as a full disk, show in the
        // exit status instead of passing unnoticed at exit.
        status = std::fflush(stdout) == 0 ? 0 : errors::STATUS_FAILED;
    });
}

}  // namespace zeptool
