// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// zeptool record and shot: the demo run on the virtual clock and written to
// pictures and video.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "commands.hpp"
#include "demo_console.hpp"
#include "errors/errors.hpp"
#include "files/file_extension.hpp"
#include "files/free_space.hpp"
#include "files/quoted_text.hpp"
#include "option_checks.hpp"
#include "png/picture_png.hpp"
#include "record/open_frame_writer.hpp"
#include "record/output_size.hpp"
#include "record/progress_bar.hpp"
#include "record/recorded_text.hpp"
#include "record/recording_stops.hpp"
#include "record/stop_signals.hpp"
#include "run/data_directory.hpp"
#include "run/headless_run.hpp"
#include "run/scroll_text_file.hpp"
#include "run_data.hpp"

namespace zeptool {

namespace {

// Adds the `record` and `shot` subcommands, which run the demo headless and write what it shows to
// a video, a picture sequence or one PNG. Both prepare the run from a link or from options, pick
// the data set, then take frames through a callback: `record` passes each one to a writer, `shot`
// keeps a single one. Several outputs become separate recordings shared out among worker threads.
// Errors leave as exceptions that carry the exit status, except in a batch, where each recording's
// outcome is collected and printed in order.
struct RunArgs {
    std::string data;  // empty: none given (run_data.hpp)
    std::string link;
    std::string keys;
    std::string text;
    bool console = false;
};

// `texts`: where the texts of a command that takes several go (record);
// nullptr: one, into args.text.
void add_run_options(CLI::App& command, RunArgs& args, std::vector<std::string>* texts = nullptr) {
    CLI::Option* data = command.add_option("--data", args.data, DATA_OPTION_TEXT)->type_name("DIR");
    CLI::Option* link =
        command.add_option("--link", args.link, LINK_OPTION_TEXT)->type_name("LINK");
    // A link brings its own keys and text and helps to choose the data, so it is refused together
    // with --data here and with --keys and --text below.
    link->excludes(data);
    // The script is checked during parsing so that a mistake is refused early; `prepare_run`
    // parses it again to get the keys themselves.
    CLI::Option* keys =
        command
            .add_option("--keys", args.keys,
                        "Keys to press, FRAME:KEY,... with KEY +, -, esc or a printable "
                        "character; FRAME is the frame whose key check finds the key")
            ->type_name("FRAME:KEY,...")
            ->check(key_script_check());
    const std::string text_help =
        "File whose bytes replace the built-in scroll text (must end with z)";
    // Set in both branches, so that the link excludes --text whichever form the command takes.
    CLI::Option* text = nullptr;
    if (texts != nullptr) {
        text = command
                   .add_option("--text", *texts,
                               text_help +
                                   "; given more than once, each text is recorded to the -o "
                                   "of its place, all at once, one a core")
                   ->type_name("FILE");
    } else {
        text = command.add_option("--text", args.text, text_help)->type_name("FILE");
    }
    link->excludes(keys)->excludes(text);
    command.add_flag("--console", args.console,
                     "Show the demo's own console text (it is shown anyway when the demo stops "
                     "for want of a data file)");
}

DemoConsole::Showing console_showing(const RunArgs& args) {
    return args.console ? DemoConsole::Showing::Live : DemoConsole::Showing::WhenNeeded;
}

// The keys and the text; the data set comes last (use_data), so that bad
// input is refused before zeptool says which data set it runs on.
// `link`: what the --link option's link shows, if it was given.
run::HeadlessRun prepare_run(const RunArgs& args, const std::optional<maker::LinkShow>& link) {
    run::HeadlessRun run;
    // With a link, its keys are used and `args.keys` is not looked at; the two options cannot be
    // given together.
    run.keys = run::parse_key_script(link ? link->keys : args.keys);
    // An empty link text leaves the run's own default in place instead of replacing it with
    // nothing.
    if (link && !link->text.empty()) run.text = link->text;
    if (!args.text.empty()) run.text = run::load_scroll_text_file(args.text);
    return run;
}

// Must come before `run_headless`, and `data` should be kept for as long as the run lasts, as both
// callers do.
void use_data(run::HeadlessRun& run, const RunData& data) {
    run.data_dir = data.directory();
    run::require_data_directory(run.data_dir);
}

// After a run that stopped at start-up the demo has said why on its console;
// zeptool says which file and where, on standard error.
void refuse_failed_start(const run::HeadlessRun& run, const run::HeadlessOutcome& outcome) {
    // The demo's exit status is passed on unchanged as the status of the failure.
    if (outcome.exit_status != 0) {
        throw errors::Failure(outcome.exit_status, run::missing_data_file_message(run.data_dir));
    }
}

// Why a run gave fewer frames than asked for; record and shot say it alike,
// each adding what it did with the frames it got.
std::string early_end_text(const run::HeadlessOutcome& outcome, int from, int wanted_last_frame) {
    // Frame numbers count from the demo's start, not from the first one captured. With from = 100,
    // 20 frames captured and 149 wanted last, the text says it ended after frame 119, before frame
    // 149. With none captured there is no last frame to name, so it speaks of the frame at `from`
    // instead.
    const std::string ended =
        outcome.frames_captured > 0 ? "the demo read Esc and ended after frame " +
                                          std::to_string(from + outcome.frames_captured - 1)
        : from == 0 ? std::string("the demo read Esc and ended before its first frame")
                    : "the demo read Esc and ended before frame " + std::to_string(from);
    return ended + ", before frame " + std::to_string(wanted_last_frame);
}

// The fields `out` and `run.text` describe a single recording. Parsing fills the lists `outs` and
// `texts`, and the callback or `record_batch` copies one entry of each across before `record_demo`
// reads them.
struct RecordArgs {
    RunArgs run;
    int from = 0;
    int frames = 0;
    std::string out;
    std::string scale;
    // Optional, so that a value not given stays distinct from any number. This matters most for
    // `crf`, where 0 is a valid choice that means lossless.
    std::optional<double> fps;
    std::optional<int> crf;
    std::string resample;
    std::string preset;
    bool force = false;
    bool in_place = false;
    // As given: a batch has a text for each output.
    std::vector<std::string> texts;
    std::vector<std::string> outs;
    bool quiet = false;  // no progress bar: one recording of several at once
};

// `stops` is made once the output is about to be opened; a failed write is
// then told by its cause (record_demo_as_stopped).
int record_demo(const RecordArgs& args, std::optional<record::RecordingStops>& stops) {
    // The order is deliberate: everything that can be refused from the options alone comes first,
    // then the data set, then the free space, and only then is the output opened.
    const std::optional<maker::LinkShow> link = read_link(args.run.link);
    run::HeadlessRun run = prepare_run(args.run, link);
    run.from = args.from;
    run.frames = args.frames;

    record::RecordFormat format;
    // Empty strings leave the format's defaults alone. The resample and preset words have no check
    // at parse time, so this is where a bad one is refused.
    if (!args.scale.empty()) format.scale = picture::parse_scale(args.scale);
    format.fps = args.fps;
    format.crf = args.crf;
    if (!args.resample.empty()) format.resample = record::parse_resample(args.resample);
    if (!args.preset.empty()) format.preset = record::parse_preset(args.preset);
    format.in_place = args.in_place;
    const bool to_stdout = args.out == "-";
    // Checked before the data set is chosen and the demo runs, so a forgotten pipe costs no time
    // and puts no binary data on the screen.
    if (to_stdout && ::isatty(STDOUT_FILENO) == 1) {
        throw errors::Failure(errors::STATUS_BAD_INPUT,
                              "will not write video to a terminal: pipe it on, e.g. "
                              "zeptool record ... -o - | ffmpeg -i - demo.mp4");
    }
    const RunData data(args.run.data, link);
    use_data(run, data);
    // Ctrl-C, SIGTERM, SIGHUP and a reader that goes away end the recording
    // between frames, as record/recording_stops.hpp says.
    if (const auto size = record::output_size_bound(args.out, format, run.frames);
        size && !args.force) {
        // Reached only when a size bound is known for this output and --force was not given. The
        // span views the single value inside the optional.
        files::require_free_space(args.out, std::span(&*size, 1));
    }
    // Made just before the writer and owned by the caller. It thus outlives the writer when an
    // exception unwinds this function, and can still be asked for the cause.
    stops.emplace(args.out, args.in_place);
    const std::unique_ptr<record::FrameWriter> writer = record::open_frame_writer(args.out, format);

    record::ProgressBar progress("recording", run.frames, !args.quiet);
    // With the video on standard output, the demo's text must not mix into it.
    DemoConsole console(to_stdout ? stderr : stdout, progress, console_showing(args.run));
    run.console = console.sink();
    const run::HeadlessOutcome outcome =
        run::run_headless(run, [&](int index, const pc::Picture& picture) {
            // The stop check comes before the write, so a stop falls between whole frames. `index`
            // counts from the demo's start: with from = 100, index 100 is the first frame recorded
            // and shows as 1 on the bar.
            stops->before_frame();
            writer->add_frame(picture);
            stops->frame_written();
            progress.update(index - run.from + 1);
        });
    // Takes the bar off the terminal before any other text is printed.
    progress.clear();
    // After a missing data file nothing is written.
    if (outcome.exit_status != 0) console.show_kept();
    refuse_failed_start(run, outcome);
    // Reached only if the demo started; a failed start has thrown above, leaving the writer
    // unfinished.
    stops->before_finish();
    // A recording that the demo ended early keeps the frames it showed.
    writer->finish();
    stops->after_finish(run.frames);
    // Tested after `finish`, so the shorter recording is complete by the time this is reported. If
    // 20 of 50 frames came, those 20 are kept but the command still ends with its own early-end
    // status.
    if (outcome.frames_captured < run.frames) {
        throw errors::Failure(
            errors::STATUS_ENDED_EARLY,
            early_end_text(outcome, run.from, run.from + run.frames - 1) + ": " +
                std::to_string(outcome.frames_captured) + " of " + std::to_string(run.frames) +
                " frames written to " +
                (to_stdout ? std::string("standard output") : files::quoted_text(args.out)));
    }
    return 0;
}

// Holds the stops outside `record_demo`, so that they still exist in the handler after that
// function has been unwound.
int record_demo_as_stopped(const RecordArgs& args) {
    std::optional<record::RecordingStops> stops;
    try {
        return record_demo(args, stops);
    } catch (const errors::OutputError& error) {
        // Empty if the failure came before the output was about to be opened, in which case the
        // error goes on unchanged. It also goes on if `explain` returns.
        if (stops) stops->explain(error);
        throw;
    }
}

// One recording of a batch: its line for standard error and its status.
struct BatchResult {
    int status = 0;
    std::string line;
};

// Runs on a worker thread, where an exception that escaped would end the whole process, so each
// failure is turned into a line and a status. The general handler has to stay last, or it would
// take the errors that carry a more exact status.
BatchResult record_one_of_batch(const RecordArgs& one) {
    try {
        record_demo_as_stopped(one);
        // An early end throws, so reaching this line means that all the frames asked for were
        // written.
        return {0, record::recorded_text(one.out, one.frames)};
    } catch (const errors::Failure& failure) {
        return {failure.status, std::string("zeptool: ") + failure.what()};
    } catch (const errors::InputError& error) {
        return {errors::STATUS_BAD_INPUT, std::string("zeptool: ") + error.what()};
    } catch (const std::exception& error) {
        return {errors::STATUS_FAILED, std::string("zeptool: ") + error.what()};
    }
}

// Several texts, each to its own output: separate demos recording side by
// side, one a core up to the number of outputs. Each says what it wrote or
// why it did not, in the order given; the status is the first failure's.
int record_batch(const RecordArgs& args) {
    // Texts and outputs are paired by position. Two outputs with one text, or with none, are
    // refused just as two texts with one output are.
    if (args.texts.size() != args.outs.size()) {
        throw errors::Failure(errors::STATUS_BAD_INPUT,
                              "--text given " + std::to_string(args.texts.size()) +
                                  " times needs as many -o, one for each, not " +
                                  std::to_string(args.outs.size()));
    }
    std::vector<RecordArgs> each;
    for (size_t i = 0; i < args.outs.size(); ++i) {
        // Both checks in this loop run before any thread starts, so a refusal at the third output
        // leaves the first two unrecorded as well.
        if (args.outs[i] == "-") {
            throw errors::Failure(errors::STATUS_BAD_INPUT,
                                  "several recordings cannot all go to standard output");
        }
        if (std::count(args.outs.begin(), args.outs.end(), args.outs[i]) > 1) {
            throw errors::Failure(errors::STATUS_BAD_INPUT,
                                  files::quoted_text(args.outs[i]) + " is given twice as -o");
        }
        // Copies the shared options, then sets what differs. The bar is turned off because several
        // at once would overwrite each other on the terminal.
        RecordArgs one = args;
        one.run.text = args.texts[i];
        one.out = args.outs[i];
        one.quiet = true;
        each.push_back(std::move(one));
    }
    // The signals stop or abandon every recording of the batch alike.
    const record::StopSignals signals;
    // Sized in advance so that the vector does not move while threads run. Each slot is written by
    // one worker only, so no lock is needed.
    std::vector<BatchResult> results(each.size());
    std::atomic<size_t> next{0};
    // `hardware_concurrency` may return 0 when the number is unknown, hence the lower bound of 1.
    // With 8 cores and 3 outputs there are 3 workers; with 2 cores and 5 outputs there are 2,
    // which take the remaining recordings as they finish.
    const size_t workers = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, each.size());
    {
        // The destructors of these threads join them at the end of the inner block, so the results
        // are complete before they are read below.
        std::vector<std::jthread> threads;
        for (size_t w = 0; w < workers; ++w) {
            threads.emplace_back([&] {
                // The atomic increment hands each index to exactly one worker. A worker stops at
                // its first index past the end, so with 3 recordings and 3 workers the counter
                // finishes at 6.
                for (size_t i = next++; i < each.size(); i = next++) {
                    results[i] = record_one_of_batch(each[i]);
                }
            });
        }
    }
    int status = 0;
    for (const BatchResult& result : results) {
        std::fprintf(stderr, "%s\n", result.line.c_str());
        // Keeps the first status that is not 0 in the order given, not in order of time: 0, 2, 1
        // gives 2.
        if (status == 0) status = result.status;
    }
    return status;
}

struct ShotArgs {
    RunArgs run;
    int frame = 0;
    std::string out;
    std::string scale;
};

// Runs the demo from its start up to the wanted frame, keeps that one and writes the file last, so
// a run that fails or ends early creates no picture.
int save_shot(const ShotArgs& args) {
    const std::optional<maker::LinkShow> link = read_link(args.run.link);
    run::HeadlessRun run = prepare_run(args.run, link);
    // Frames count from 0, so saving frame 100 takes a run of 101 frames.
    run.frames = args.frame + 1;
    const picture::Scale scale =
        args.scale.empty() ? picture::Scale{} : picture::parse_scale(args.scale);
    // The extension is compared in lower case, so OUT.PNG is accepted too. Another name is refused
    // before the demo runs.
    if (files::lowercase_extension(args.out) != ".png") {
        throw errors::Failure(errors::STATUS_BAD_INPUT, "a shot is a PNG picture: name it *.png");
    }
    const RunData data(args.run.data, link);
    use_data(run, data);

    record::ProgressBar progress("running", run.frames);
    DemoConsole console(stdout, progress, console_showing(args.run));
    run.console = console.sink();
    pc::Picture picture{};
    // Tells a frame that was really captured from the blank picture it starts with.
    bool captured = false;
    const run::HeadlessOutcome outcome =
        run::run_headless(run, [&](int index, const pc::Picture& frame) {
            progress.update(index + 1);
            if (index == args.frame) {
                // Copied, because the picture is needed after the callback and the run have ended.
                picture = frame;
                captured = true;
            }
        });
    progress.clear();
    if (outcome.exit_status != 0) console.show_kept();
    refuse_failed_start(run, outcome);
    // Comes after the check for a failed start, so that a missing data file is reported as such
    // and not as an early end.
    if (!captured) {
        throw errors::Failure(errors::STATUS_ENDED_EARLY,
                              early_end_text(outcome, 0, args.frame) + ": no picture written");
    }
    png::save_picture_png(args.out, picture, scale);
    return 0;
}

}  // namespace

void add_record_commands(CLI::App& app, int& status) {
    // CLI11 writes into these fields while parsing, after this function has returned; the
    // callback's copy of the pointer keeps them alive.
    auto record_args = std::make_shared<RecordArgs>();
    CLI::App* recorder = app.add_subcommand(
        "record",
        "Record the demo on the virtual clock to MP4, WebM, MKV, GIF, Y4M, raw frames or a PNG "
        "sequence");
    // Passing the list lets --text be given repeatedly here. `shot` passes none and takes a single
    // text.
    add_run_options(*recorder, record_args->run, &record_args->texts);
    recorder
        ->add_option(
            "--frames", record_args->frames,
            "Number of frames to record (70.086 a second), 1 to " + std::to_string(MAX_FRAMES))
        ->type_name("N")
        ->required()
        ->check(CLI::Range(1, MAX_FRAMES).description(""));
    // At both limits the last frame number is 16777215 + 16777216 - 1 = 33554430, which still fits
    // an int.
    recorder
        ->add_option("--from", record_args->from,
                     "The first frame to record, counted from 0; the frames before it run "
                     "unseen (keys count frames from the start all the same)")
        ->type_name("FRAME")
        ->check(CLI::Range(0, MAX_FRAMES - 1).description(""));
    // Being required, it guarantees at least one entry, which the callback's `front()` relies on.
    recorder
        ->add_option("-o,--output", record_args->outs,
                     "OUT.mp4, OUT.webm, OUT.mkv, OUT.gif, OUT.y4m, OUT.raw, OUT%04d.png, or - "
                     "for Y4M on standard output; once for each --text when several are given")
        ->type_name("OUT")
        ->required();
    recorder
        ->add_option("--scale", record_args->scale,
                     "Enlarge the 320x200 picture by N or XxY, a whole factor per axis (5x6 "
                     "gives 4:3 with square pixels). Defaults: MP4, WebM, MKV and Y4M 2x2 (a "
                     "4:2:0 colour sample for every pixel), GIF 640x480, PNG 1x1")
        ->type_name("XxY")
        ->check(scale_check());
    recorder
        ->add_option("--fps", record_args->fps,
                     "GIF and video: frames a second (GIF default 35.04, every second frame; "
                     "video keeps the demo's 70.086 by default), resampled as --resample says")
        ->type_name("FPS");
    recorder
        ->add_option("--resample", record_args->resample,
                     "With --fps: blend (video's default: each frame mixes the two demo frames "
                     "that cover most of its time, so a one-frame flash still shows) or drop "
                     "(the demo's frame on screen when it starts; the GIF's only way)")
        ->type_name("blend|drop");
    recorder
        ->add_option("--preset", record_args->preset,
                     "Video settings for a destination; " + record::preset_help())
        ->type_name("site|chat|archive");
    recorder
        ->add_option("--crf", record_args->crf,
                     "MP4, WebM, MKV: constant rate factor, 0 lossless (defaults: MP4 10, "
                     "visually lossless; WebM and MKV 0), 0 to 63")
        ->type_name("N")
        ->check(CLI::Range(0, 63).description(""));
    recorder->add_flag("--force", record_args->force,
                       "Start even when the output (raw, Y4M, PNG at worst) cannot fit into the "
                       "free space left");
    recorder->add_flag("--in-place", record_args->in_place,
                       "PNG: each picture takes its name at once, for a sequence too large to "
                       "hold twice; a failed or abandoned recording then leaves the pictures "
                       "written so far");
    recorder->callback([record_args, &status] {
        RecordArgs& args = *record_args;
        // More than one of either makes it a batch, so that unequal counts reach the check there.
        // The early return skips the closing line, as a batch prints one for each recording.
        if (args.texts.size() > 1 || args.outs.size() > 1) {
            status = record_batch(args);
            return;
        }
        args.out = args.outs.front();
        if (!args.texts.empty()) args.run.text = args.texts.front();
        status = record_demo_as_stopped(args);
        // After the demo's console has ended its last line.
        std::fprintf(stderr, "%s\n",
                     record::recorded_text(record_args->out, record_args->frames).c_str());
    });

    auto shot_args = std::make_shared<ShotArgs>();
    CLI::App* shooter =
        app.add_subcommand("shot", "Save one frame of the demo as a 16-colour PNG picture");
    add_run_options(*shooter, shot_args->run);
    // Two names for one option, so --from means the frame to save here, not the start of a range.
    shooter->add_option("--frame,--from", shot_args->frame, "The frame to save, counted from 0")
        ->type_name("N")
        ->required()
        ->check(CLI::Range(0, MAX_FRAMES - 1).description(""));
    shooter->add_option("-o,--output", shot_args->out, "The PNG file to write")
        ->type_name("OUT.png")
        ->required();
    shooter
        ->add_option("--scale", shot_args->scale,
                     "Enlarge the 320x200 picture by N or XxY (5x6 gives a 1600x1200 4:3 picture)")
        ->type_name("XxY")
        ->check(scale_check());
    shooter->callback([shot_args, &status] { status = save_shot(*shot_args); });
}

}  // namespace zeptool
