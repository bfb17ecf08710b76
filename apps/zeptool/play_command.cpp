// zeptool play: the demo shown as zep shows it, with the front end's options;
// zeptool pacing: what each pacing mode would show on a given display.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "commands.hpp"
#include "errors/errors.hpp"
#include "option_checks.hpp"
#include "picture/picture_scale.hpp"
#include "play/play_demo.hpp"
#include "present/pacing_report.hpp"
#include "run/data_directory.hpp"
#include "run/scroll_text_file.hpp"

namespace zeptool {

namespace {

struct PlayArgs {
    bool window = false;
    bool terminal = false;
    std::string data = ".";
    std::string text;
    bool fullscreen = false;
    int scale = 0;
    bool no_aspect = false;
    std::string pacing{present::pacing_mode_name(present::DEFAULT_PACING_MODE)};
    bool stats = false;
};

struct PacingReportArgs {
    double hz = 0;
    double seconds = present::DEFAULT_REPORT_SECONDS;
};

int play(const PlayArgs& args) {
    play::PlayOptions options;
    options.front_end = args.window     ? play::FrontEnd::Window
                        : args.terminal ? play::FrontEnd::Terminal
                                        : play::FrontEnd::Automatic;
    options.run.data_dir = args.data;
    options.run.clock = pc::ClockKind::Real;
    if (!args.text.empty()) options.run.text = run::load_scroll_text_file(args.text);
    options.fullscreen = args.fullscreen;
    options.keep_aspect = !args.no_aspect;
    options.scale = args.scale;
    options.pacing = *present::parse_pacing_mode(args.pacing);
    options.stats = args.stats;
    run::require_data_directory(options.run.data_dir);
    const int status = play::play_demo(options);
    // The demo has shown its own words for a missing file; these name it
    // and its directory on standard error.
    if (status != 0) {
        throw errors::Failure(status, run::missing_data_file_message(options.run.data_dir));
    }
    return status;
}

}  // namespace

void add_play_command(CLI::App& app, int& status) {
    auto args = std::make_shared<PlayArgs>();
    CLI::App* player =
        app.add_subcommand("play", "Show the demo in a window or in the terminal, as zep does");
    CLI::Option* window = player->add_flag("--window", args->window, "Show it in a window");
    CLI::Option* terminal =
        player->add_flag("--terminal", args->terminal, "Show it in this terminal");
    window->excludes(terminal);
    player->add_option("--data", args->data, "Directory with the data files ZEP.QX1 to ZEP.QX6")
        ->type_name("DIR")
        ->capture_default_str();
    player
        ->add_option("--text", args->text,
                     "File whose bytes replace the built-in scroll text (must end with z)")
        ->type_name("FILE");
    player->add_flag("--fullscreen", args->fullscreen, "Start the window in fullscreen");
    player
        ->add_option("--scale", args->scale,
                     "Window size: the 320x200 picture enlarged N times across (320N x 240N at "
                     "4:3); default: to suit the screen")
        ->type_name("N")
        ->check(CLI::Range(1, picture::MAX_SCALE));
    player->add_flag("--no-aspect", args->no_aspect,
                     "Square pixels (16:10) instead of the 4:3 screen");
    std::vector<std::string> modes;
    for (const present::PacingMode mode : present::PACING_MODES) {
        modes.emplace_back(present::pacing_mode_name(mode));
    }
    player
        ->add_option("--pacing", args->pacing,
                     "What each refresh of the display shows: vsync (the newest frame), blend "
                     "(two frames mixed by time), retime (one frame per refresh, the demo at "
                     "the display's rate) or free (each frame when due, for variable refresh)")
        ->type_name("MODE")
        ->check(CLI::IsMember(modes))
        ->capture_default_str();
    player->add_flag("--stats", args->stats,
                     "At the end, print how evenly the frames reached the screen");
    player->callback([args, &status] { status = play(*args); });

    auto report = std::make_shared<PacingReportArgs>();
    CLI::App* pacing = app.add_subcommand(
        "pacing", "Print what each pacing mode would do on a display of the given rate");
    pacing->add_option("--refresh", report->hz, "The display's refresh rate in Hz")
        ->type_name("HZ")
        ->required()
        ->check(CLI::Range(present::MIN_REPORT_HZ, present::MAX_REPORT_HZ));
    pacing->add_option("--seconds", report->seconds, "How long a run to simulate")
        ->type_name("S")
        ->capture_default_str()
        ->check(CLI::Range(0.001, present::MAX_REPORT_SECONDS));
    pacing->callback([report, &status] {
        for (const std::string& line : present::pacing_report(report->hz, report->seconds)) {
            std::printf("%s\n", line.c_str());
        }
        status = std::fflush(stdout) == 0 ? 0 : errors::STATUS_FAILED;
    });
}

}  // namespace zeptool
