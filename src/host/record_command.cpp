// zeptool record, shot and play: the demo recorded on the virtual clock to
// pictures and video, or played on the real clock with host options.
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/cli.hpp"
#include "host/headless.hpp"
#include "host/image_writers.hpp"
#include "host/runner.hpp"

namespace host {

// Set by whichever command ran: the demo's own status for play or for a recording it broke off, 0
// once the output is complete. Bad arguments and failed writes leave it untouched and travel as
// CommandFailure instead, with 2 for arguments that cannot be used and 1 for output that fails.
int command_status = 0;

namespace {

// The most frames one recording may ask for: about 66 hours of the demo.
constexpr int MAX_FRAMES = 1 << 24;

// Shared by record and shot. An empty `keys` or `text` stands for an option that was not given;
// play has its own struct because it takes no key script.
struct CommonArgs {
    std::string data = ".";
    std::string keys;
    std::string text;
};

// Binds the options to `args` by reference: the parser fills the strings in later, so `args` has
// to outlive the parse and must not move.
void add_common_options(CLI::App& command, CommonArgs& args) {
    command.add_option("--data", args.data, "Directory with the data files ZEP.QX1 to ZEP.QX6")
        ->type_name("DIR")
        ->capture_default_str();
    command
        .add_option("--keys", args.keys,
                    "Keys to press, FRAME:KEY,... with KEY +, -, esc or a printable "
                    "character; FRAME is the frame whose key check finds the key")
        ->type_name("SCRIPT");
    command
        .add_option("--text", args.text,
                    "File whose bytes replace the built-in scroll text (must end with z)")
        ->type_name("FILE");
}

// The number has to fill the whole text: from_chars skips no blanks and takes no plus sign, "12x"
// stops short of `end`, and "5000000000" overflows int and comes back as an error. With `minimum`
// 1, "0" is refused; with 0 it passes. The limit keeps `wanted + 1` in shot() well inside int.
int parse_count(const std::string& text, std::string_view option, int minimum) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || ptr != end || value < minimum ||
        value > MAX_FRAMES) {
        throw CommandFailure(
            2, std::string(option) + " must be a " + (minimum > 0 ? "positive" : "non-negative") +
                   " whole number up to " + std::to_string(MAX_FRAMES) + ", not '" + text + "'");
    }
    return value;
}

// Fills in all that record and shot have in common; the callers still set `frames` and `console`.
// A bad key script or text file ends the command here with status 2, before any output is opened.
HeadlessRun prepare_run(const CommonArgs& args) {
    HeadlessRun run;
    run.data_dir = args.data;
    try {
        run.keys = parse_key_script(args.keys);
    } catch (const std::invalid_argument& error) {
        throw CommandFailure(2, std::string("--keys: ") + error.what());
    }
    if (!args.text.empty()) {
        try {
            run.text = load_scroll_text_file(args.text);
        } catch (const std::exception& error) {
            throw CommandFailure(2, error.what());
        }
    }
    return run;
}

// The demo's console text on `stream`. The progress bar gives way to it
// when both share the terminal, and on a terminal an unfinished last line
// (the start-up message has no newline) is ended, so that the shell's
// prompt starts on a line of its own.
class Console {
  public:
    Console(std::FILE* stream, ProgressBar& progress)
        : stream_(stream), terminal_(::isatty(::fileno(stream)) == 1), progress_(progress) {}
    // Uses the progress bar, so the bar must be declared before the Console: locals are destroyed
    // in reverse order.
    ~Console() {
        if (terminal_ && progress_.line_open()) {
            progress_.clear();
            std::fputc('\n', stream_);
            std::fflush(stream_);
        }
    }
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // The returned function holds `this`, so it may be called only while the Console lives. Both
    // callers keep the Console in scope across run_headless().
    std::function<void(std::string_view)> sink() {
        return [this](std::string_view text) { write(text); };
    }

  private:
    // The order matters: the bar goes first so that the text does not land behind it, the flush
    // puts the text out before the bar is next drawn through another stream, and only then is the
    // bar told whether the line was left open.
    void write(std::string_view text) {
        if (terminal_) progress_.clear();
        std::fwrite(text.data(), 1, text.size(), stream_);
        std::fflush(stream_);
        progress_.note_text(text);
    }

    std::FILE* stream_;
    bool terminal_;
    ProgressBar& progress_;
};

struct RecordArgs {
    CommonArgs common;
    std::string frames;
    std::string out;
    std::string scale;
    std::string fps;
};

// Checks the arguments first and opens the writer last, so a mistyped option creates no output.
// Frames then go from the run straight to the writer one at a time; none is kept here.
void record(const RecordArgs& args) {
    if (args.frames.empty())
        throw CommandFailure(2, "--frames is required: how many frames to record");
    if (args.out.empty()) throw CommandFailure(2, "-o is required: the file to write");
    HeadlessRun run = prepare_run(args.common);
    run.frames = parse_count(args.frames, "--frames", 1);

    // Both members stay empty unless their option was given, which lets the writer tell "no
    // --scale" from "--scale 1": a GIF without it is 640x480, not 320x200.
    RecordFormat format;
    try {
        if (!args.scale.empty()) format.scale = parse_scale(args.scale);
    } catch (const std::invalid_argument& error) {
        throw CommandFailure(2, std::string("--scale: ") + error.what());
    }
    if (!args.fps.empty()) {
        double fps = 0;
        const char* end = args.fps.data() + args.fps.size();
        const auto [ptr, error] = std::from_chars(args.fps.data(), end, fps);
        // Only the syntax is judged here, so "30fps" fails because `ptr` stops before `end`.
        // Whether the rate fits the chosen output is left to open_frame_writer(), whose
        // std::invalid_argument also becomes status 2.
        if (error != std::errc{} || ptr != end) {
            throw CommandFailure(
                2, "--fps must be a number of frames a second, not '" + args.fps + "'");
        }
        format.fps = fps;
    }
    const bool to_stdout = args.out == "-";
    if (to_stdout && ::isatty(STDOUT_FILENO) == 1) {
        throw CommandFailure(2,
                             "will not write video to a terminal: pipe it on, e.g. "
                             "zeptool record ... -o - | ffmpeg -i - demo.mp4");
    }
    std::unique_ptr<FrameWriter> writer;
    try {
        writer = open_frame_writer(args.out, format);
    } catch (const std::invalid_argument& error) {
        throw CommandFailure(2, error.what());
    } catch (const WriteError& error) {
        throw CommandFailure(1, error.what());
    }
    // A reader that goes away shows as a failed write, not a silent death.
    if (to_stdout) std::signal(SIGPIPE, SIG_IGN);

    ProgressBar progress("recording", run.frames);
    // With the video on standard output, the demo's text must not mix into it.
    Console console(to_stdout ? stderr : stdout, progress);
    run.console = console.sink();
    try {
        // `index` counts from 0, so the first frame reports 1 done. The try block covers both this
        // callback and finish(): a WriteError from add_frame() breaks off the run and ends as
        // status 1.
        const RunOutcome outcome = run_headless(run, [&](int index, const pc::Picture& picture) {
            writer->add_frame(picture);
            progress.update(index + 1);
        });
        progress.clear();
        if (outcome.exit_status != 0) {
            // The demo has said why (a missing data file); nothing is written.
            command_status = outcome.exit_status;
            return;
        }
        // Needed for a named file to appear under its final name. The early return above skips it,
        // and the writer's destructor then drops the unfinished file. The number of frames is not
        // compared with the request, so a demo that ends sooner with status 0 gives a shorter
        // recording.
        writer->finish();
    } catch (const WriteError& error) {
        throw CommandFailure(1, error.what());
    }
    command_status = 0;
}

struct ShotArgs {
    CommonArgs common;
    std::string frame;
    std::string out;
    std::string scale;
};

// Runs the demo from its start up to the wanted frame, since a frame comes only from running those
// before it, and saves the picture after the run has ended well.
void shot(const ShotArgs& args) {
    if (args.frame.empty()) throw CommandFailure(2, "--frame is required: which frame to save");
    if (args.out.empty()) throw CommandFailure(2, "-o is required: the PNG file to write");
    HeadlessRun run = prepare_run(args.common);
    const int wanted = parse_count(args.frame, "--frame", 0);
    // Frames count from 0, so frame N needs a run of N + 1: `--frame 0` runs one frame.
    run.frames = wanted + 1;
    // Stays 1 by 1 without --scale, giving a 320x200 picture.
    Scale scale;
    try {
        if (!args.scale.empty()) scale = parse_scale(args.scale);
    } catch (const std::invalid_argument& error) {
        throw CommandFailure(2, std::string("--scale: ") + error.what());
    }
    std::string extension = std::filesystem::path(args.out).extension().string();
    // Makes "SHOT.PNG" pass as well. The cast to unsigned char is required: tolower() is undefined
    // for negative values, which a plain char can hold in a non-ASCII name.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension != ".png") throw CommandFailure(2, "a shot is a PNG picture: name it *.png");

    ProgressBar progress("running", run.frames);
    Console console(stdout, progress);
    run.console = console.sink();
    pc::Picture picture{};
    bool captured = false;
    const RunOutcome outcome = run_headless(run, [&](int index, const pc::Picture& frame) {
        progress.update(index + 1);
        // Keeps a copy, because the picture is saved only after run_headless() has returned.
        if (index == wanted) {
            picture = frame;
            captured = true;
        }
    });
    progress.clear();
    if (outcome.exit_status != 0) {
        command_status = outcome.exit_status;
        return;
    }
    // The run can end with status 0 before the wanted frame. With 300 frames captured and `--frame
    // 500`, the message says the demo ended after frame 299, before frame 500.
    if (!captured) {
        throw CommandFailure(1, "the demo ended after frame " +
                                    std::to_string(outcome.frames_captured - 1) +
                                    ", before frame " + std::to_string(wanted));
    }
    try {
        save_png(args.out, picture, scale);
    } catch (const WriteError& error) {
        throw CommandFailure(1, error.what());
    }
    command_status = 0;
}

struct PlayArgs {
    bool window = false;
    bool terminal = false;
    std::string data = ".";
    std::string text;
    bool fullscreen = false;
    std::string scale;
    bool no_aspect = false;
};

void play(const PlayArgs& args) {
    PlayOptions options;
    // With neither flag the choice is left to play_demo(). Both flags together do not get this
    // far, as the parser refuses them.
    options.front_end = args.window     ? FrontEnd::Window
                        : args.terminal ? FrontEnd::Terminal
                                        : FrontEnd::Automatic;
    options.run.data_dir = args.data;
    if (!args.text.empty()) {
        try {
            options.run.text = load_scroll_text_file(args.text);
        } catch (const std::exception& error) {
            throw CommandFailure(2, error.what());
        }
    }
    options.fullscreen = args.fullscreen;
    options.keep_aspect = !args.no_aspect;
    // Unlike the scale of record and shot, this is one whole number for the window: 2 means
    // 640x480, and "2x2" is refused because parsing stops at the x. Without the option,
    // `options.scale` keeps its default.
    if (!args.scale.empty()) {
        int scale = 0;
        const char* end = args.scale.data() + args.scale.size();
        const auto [ptr, error] = std::from_chars(args.scale.data(), end, scale);
        if (error != std::errc{} || ptr != end || scale < 1 || scale > 16) {
            throw CommandFailure(
                2, "--scale must be a whole window size factor from 1 to 16, not '" + args.scale +
                       "'");
        }
        options.scale = scale;
    }
    command_status = play_demo(options);
}

}  // namespace

// Only registers the commands; record(), shot() and play() run later, from within the parse,
// through their callbacks.
void add_host_commands(CLI::App& app) {
    // The arguments live as long as the parse, which outlives the callbacks.
    static RecordArgs record_args;
    static ShotArgs shot_args;
    static PlayArgs play_args;

    CLI::App* recorder = app.add_subcommand(
        "record", "Record the demo on the virtual clock to a GIF, Y4M video, raw frames or PNGs");
    add_common_options(*recorder, record_args.common);
    // Not marked as required to the parser: record() finds the empty string itself and reports it
    // as a CommandFailure with status 2. The same goes for -o, and for --frame in shot.
    recorder
        ->add_option("--frames", record_args.frames, "Number of frames to record (70.086 a second)")
        ->type_name("N");
    recorder
        ->add_option("-o,--output", record_args.out,
                     "OUT.gif, OUT.y4m, OUT.raw, OUT%04d.png, or - for Y4M on standard output")
        ->type_name("OUT");
    recorder
        ->add_option("--scale", record_args.scale,
                     "PNG and GIF: enlarge by N or XxY (5x6 gives 4:3 with square pixels); "
                     "the GIF is 640x480 without it")
        ->type_name("SCALE");
    recorder
        ->add_option("--fps", record_args.fps,
                     "GIF: frames a second to keep (default 35.04, every second frame)")
        ->type_name("FPS");
    recorder->callback([] { record(record_args); });

    CLI::App* shooter =
        app.add_subcommand("shot", "Save one frame of the demo as a 16-colour PNG picture");
    add_common_options(*shooter, shot_args.common);
    shooter->add_option("--frame", shot_args.frame, "The frame to save, counted from 0")
        ->type_name("N");
    shooter->add_option("-o,--output", shot_args.out, "The PNG file to write")
        ->type_name("OUT.png");
    shooter
        ->add_option("--scale", shot_args.scale,
                     "Enlarge by N or XxY (5x6 gives a 1600x1200 4:3 picture)")
        ->type_name("SCALE");
    shooter->callback([] { shot(shot_args); });

    CLI::App* player =
        app.add_subcommand("play", "Show the demo in a window or in the terminal, as zep does");
    CLI::Option* window = player->add_flag("--window", play_args.window, "Show it in a window");
    CLI::Option* terminal =
        player->add_flag("--terminal", play_args.terminal, "Show it in this terminal");
    // One call is enough, as CLI11 records the exclusion on both options.
    window->excludes(terminal);
    player->add_option("--data", play_args.data, "Directory with the data files ZEP.QX1 to ZEP.QX6")
        ->type_name("DIR")
        ->capture_default_str();
    player
        ->add_option("--text", play_args.text,
                     "File whose bytes replace the built-in scroll text (must end with z)")
        ->type_name("FILE");
    player->add_flag("--fullscreen", play_args.fullscreen, "Start the window in fullscreen");
    player
        ->add_option("--scale", play_args.scale,
                     "Window size: N times 320x240 (default: to suit the screen)")
        ->type_name("N");
    player->add_flag("--no-aspect", play_args.no_aspect,
                     "Square pixels (16:10) instead of the 4:3 screen");
    player->callback([] { play(play_args); });
}

}  // namespace host
