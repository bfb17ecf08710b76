// zeptool play: the demo shown as zep shows it, with the front end's options.
#include <memory>
#include <string>

#include "commands.hpp"
#include "files/errors.hpp"
#include "option_checks.hpp"
#include "play/play_demo.hpp"
#include "run/data_directory.hpp"
#include "run/picture_scale.hpp"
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
    run::require_data_directory(options.run.data_dir);
    const int status = play::play_demo(options);
    // The demo has shown its own words for a missing file; these name it
    // and its directory on standard error.
    if (status != 0) {
        throw files::Failure(status, run::missing_data_file_message(options.run.data_dir));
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
        ->check(CLI::Range(1, run::MAX_SCALE));
    player->add_flag("--no-aspect", args->no_aspect,
                     "Square pixels (16:10) instead of the 4:3 screen");
    player->callback([args, &status] { status = play(*args); });
}

}  // namespace zeptool
