// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// zeptool record and shot end to end, as a user runs them: the frames asked
// for, the exit statuses, pipes and devices, and what each says.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "errors/errors.hpp"
#include "pc/picture.hpp"
#include "pc/timing.hpp"
#include "png/picture_png.hpp"
#include "record/gif_timing.hpp"
#include "record/number_pattern.hpp"
#include "record/open_frame_writer.hpp"
#include "support/fixtures.hpp"
#include "support/png_reading.hpp"
#include "support/program_run.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::installed;
using testing_support::names_in;
using testing_support::PngImage;
using testing_support::quoted;
using testing_support::read_png;
using testing_support::Shell;
using testing_support::shell;
using testing_support::TempDir;

// --- zeptool record and shot ----------------------------------------------------------------

const fs::path ZEPTOOL = fs::path(ZEP_BINARY_DIR) / "zeptool";

// A data set whose frames differ: logo colours 9 to 12 and a visible glyph
// for every letter.
void write_demo_data(const fs::path& dir) {
    // Starts from a default DataSet and replaces only the font and the four logos, so whatever
    // else write_data_set writes comes from the fixture's defaults.
    testing_support::DataSet data;
    // A closed square: four corners 16 units apart, joined by four edges, the last running from
    // corner 3 back to corner 0. All 64 glyphs share this shape, so the font lets a test tell a
    // drawn letter from none, but not one letter from another.
    const testing_support::GlyphSpec box{{{-8, -8}, {8, -8}, {8, 8}, {-8, 8}},
                                         {{0, 1}, {1, 2}, {2, 3}, {3, 0}}};
    data.font = testing_support::font_file(std::vector<testing_support::GlyphSpec>(64, box));
    for (int i = 0; i < 4; ++i) {
        // The values passed are 0 for i = 0, then 8 + i: 9, 10 and 11.
        // RecordsTheFramesAskedForAndStopsEarlyWhenTheDemoEnds looks for 9 and 10 at fixed frames,
        // so changing these numbers breaks it.
        data.logos[static_cast<size_t>(i)] =
            testing_support::solid_logo_file(static_cast<uint8_t>(i == 0 ? 0 : 8 + i));
    }
    testing_support::write_data_set(dir, data);
}

// The status of -1 stands until a run fills it in, so an unfilled ToolRun does not pass for a
// success.
struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs zeptool through the shell inside the temporary directory, so tests can give names relative
// to it. The arguments go in unquoted: the shell splits them at spaces and also obeys a
// redirection such as "< /dev/null". The environment text is put straight before the program's
// path, so it must end in a space, as "env -u DISPLAY " does.
ToolRun zeptool(const TempDir& dir, const std::string& arguments,
                const std::string& environment = "") {
    const fs::path out = dir / "stdout.txt";
    const fs::path err = dir / "stderr.txt";
    // Both streams go to files of their own, which keeps them apart for the checks; neither is a
    // terminal for the program.
    const Shell result = shell("cd " + quoted(dir.path()) + " && " + environment + quoted(ZEPTOOL) +
                               " " + arguments + " > " + quoted(out) + " 2> " + quoted(err));
    ToolRun run{result.status, "", ""};
    const files::Bytes out_bytes = testing_support::read_file(out);
    const files::Bytes err_bytes = testing_support::read_file(err);
    run.out.assign(out_bytes.begin(), out_bytes.end());
    run.err.assign(err_bytes.begin(), err_bytes.end());
    // The captures were made in the directory under test. They must go before returning, because
    // several tests compare the whole list of names there with names_in.
    fs::remove(out);
    fs::remove(err);
    return run;
}

// GoogleTest builds a new fixture for each test, so a test may delete data files or leave
// recordings behind without touching the next one.
class ZeptoolRecord : public ::testing::Test {
  protected:
    void SetUp() override {
        // A failed ASSERT in SetUp keeps the test body from running, so an unbuilt program is
        // reported once here and not as a string of odd failures.
        ASSERT_TRUE(fs::exists(ZEPTOOL)) << ZEPTOOL << " is not built";
        fs::create_directory(dir / "data");
        write_demo_data(dir / "data");
    }
    TempDir dir;
};

// Opening a pipe waits for its other end, so cat has to run in the background before zeptool
// starts. The shell stores zeptool's status first, because wait would replace it, and then waits
// for cat, so that got.raw is complete when its size is checked.
TEST_F(ZeptoolRecord, ANamedPipeOrADeviceIsWrittenDirectly) {
    // Given a named pipe with a reader that keeps what comes through it, and
    // a name for the null device
    ASSERT_EQ(shell("mkfifo " + quoted(dir / "pipe.raw")).status, 0);
    fs::create_symlink("/dev/null", dir / "null.y4m");
    // When zeptool records into the pipe and into /dev/null
    const Shell piped =
        shell("cd " + quoted(dir.path()) + " && { cat pipe.raw > got.raw & " + quoted(ZEPTOOL) +
              " record --data data --frames 7 -o pipe.raw > /dev/null; "
              "status=$?; wait; exit $status; }");
    const ToolRun nulled = zeptool(dir, "record --data data --frames 7 -o null.y4m");
    // Then the reader got every frame, through no temporary file, and the
    // pipe and the device are still what they were
    EXPECT_EQ(piped.status, 0) << piped.out;
    EXPECT_EQ(nulled.status, 0) << nulled.err;
    // A raw frame is 320x200 pixels of one byte, 64000 bytes, so seven frames make 448000.
    EXPECT_EQ(fs::file_size(dir / "got.raw"), 7u * 64000u);
    // Writing to a temporary file and renaming it over the output would leave a regular file here,
    // and this check would fail.
    EXPECT_TRUE(fs::is_fifo(dir / "pipe.raw"));
    // is_symlink looks at the link itself, while is_character_file follows it: together they show
    // that neither the link nor what it points to was replaced.
    EXPECT_TRUE(fs::is_symlink(dir / "null.y4m"));
    EXPECT_TRUE(fs::is_character_file(dir / "null.y4m"));
    // The list is complete, so a leftover temporary file would show up as an extra name.
    EXPECT_EQ(names_in(dir.path()),
              (std::vector<std::string>{"data", "got.raw", "null.y4m", "pipe.raw"}));
}

TEST_F(ZeptoolRecord, BadArgumentsGetOneLineNamingTheProblemAndStatusTwo) {
    // A text with no z in it, which the case naming no_z.txt expects to be refused.
    testing_support::write_file(dir / "no_z.txt", {'H', 'I', ' '});
    struct Case {
        std::string arguments;
        std::string named;
    };
    // Each case pairs a command line with a piece of text its error must contain: the option, the
    // value or the file at fault.
    const Case cases[] = {
        {"record --data data --frames 0 -o a.raw", "--frames"},
        {"record --data data --frames -3 -o a.raw", "--frames"},
        {"record --data data --frames many -o a.raw", "many"},
        {"record --data data -o a.raw", "--frames"},
        {"record --data data --frames 5 --keys 3:shift -o a.raw", "'shift'"},
        {"record --data data --frames 5 --keys 3 -o a.raw", "'3'"},
        {"record --data data --frames 5 --text missing.txt -o a.raw", "missing.txt"},
        {"record --data data --frames 5 --text no_z.txt -o a.raw", "no_z.txt"},
        {"record --data data --frames 5 -o a.avi", "a.avi"},
        {"record --data data --frames 5 --scale 0 -o a.gif", "--scale"},
        {"record --data data --frames 5 --fps 99 -o a.gif", "--fps"},
        {"shot --data data --frame x -o a.png", "--frame"},
        {"shot --data data --frame 3 -o a.gif", "PNG"},
    };
    for (const Case& c : cases) {
        const ToolRun run = zeptool(dir, c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments << "\n" << run.err;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << c.arguments << "\n" << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.arguments << "\n"
                                                                       << run.err;
    }
    // Checked once after all the cases: had one of them created its output, even an empty one, its
    // name would be listed here.
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"data", "no_z.txt"}));
}

TEST_F(ZeptoolRecord, MissingDataFileGivesTheDemosMessageStatusOneAndNoFile) {
    // The arguments stay valid and the data directory exists, so the failure comes from the run
    // itself and gives status 1, not the 2 of a bad argument.
    fs::remove(dir / "data" / "ZEP.QX4");
    for (const char* out : {"out.raw", "out.gif", "out.y4m"}) {
        const ToolRun run = zeptool(dir, std::string("record --data data --frames 5 -o ") + out);
        EXPECT_EQ(run.status, 1) << out;
        // The demo's message reaches standard output although --console is not given; a successful
        // recording without that option prints nothing there.
        EXPECT_NE(run.out.find("Where is file ZEP.QX4?\n"), std::string::npos) << run.out;
        EXPECT_FALSE(fs::exists(dir / out)) << out;
    }
    const ToolRun shot = zeptool(dir, "shot --data data --frame 0 -o shot.png");
    EXPECT_EQ(shot.status, 1);
    EXPECT_FALSE(fs::exists(dir / "shot.png"));
}

TEST_F(ZeptoolRecord, RecordsTheFramesAskedForAndStopsEarlyWhenTheDemoEnds) {
    // The figures expected below follow from 30 frames: at 25175000/359200, about 70.09 frames a
    // second, they last 0.43 s, and 30 * 64000 = 1920000 bytes are shown as 1.9 MB.
    const ToolRun full = zeptool(dir, "record --data data --frames 30 -o full.raw");
    ASSERT_EQ(full.status, 0) << full.err;
    // the demo's greeting is no part of a recording: asked for, it is shown
    EXPECT_EQ(full.out, "");
    // only the one line that says what was written
    EXPECT_EQ(full.err, "recorded 'full.raw': 0.43 s of the demo (30 frames), 1.9 MB\n");
    const ToolRun told = zeptool(dir, "record --data data --frames 2 --console -o told.raw");
    ASSERT_EQ(told.status, 0) << told.err;
    EXPECT_NE(told.out.find("Please spin your head"), std::string::npos);
    const files::Bytes frames = testing_support::read_file(dir / "full.raw");
    // Has to be an ASSERT: the lines below index into this buffer and would read past its end if
    // the recording were short.
    ASSERT_EQ(frames.size(), 30u * 64000u);
    // the logo cycle shows in the frames: frame 20 is the second logo (colour 9)
    EXPECT_EQ(frames[20 * 64000 + 5], 9);
    // Byte 22 * 64000 + 5 is the sixth pixel of the top row in frame 22. Colour 10 is the one
    // write_demo_data gives logo 2.
    EXPECT_EQ(frames[22 * 64000 + 5], 10);

    // Esc found at frame 6's key check: frames 0 to 6 are written, and the
    // recording says it fell short, as a shot does, with a status of its own
    const ToolRun ended = zeptool(dir, "record --data data --frames 30 --keys 6:esc -o ended.raw");
    EXPECT_EQ(ended.status, 3);
    // Frames count from 0: those up to 6 are seven frames, and the last of the 30 asked for is 29.
    EXPECT_EQ(ended.err,
              "zeptool: the demo read Esc and ended after frame 6, before frame 29: 7 of 30 "
              "frames written to ended.raw\n");
    const files::Bytes early = testing_support::read_file(dir / "ended.raw");
    ASSERT_EQ(early.size(), 7u * 64000u);
    // Compares the short recording with the first seven frames of the full one: a key press
    // waiting at frame 6 must not alter the frames before the end.
    EXPECT_TRUE(std::equal(early.begin(), early.end(), frames.begin()));
}

TEST_F(ZeptoolRecord, FromAFrameRecordsTheFramesThatARecordingFromTheStartHasThere) {
    // Key times count from the demo's start, also with --from. Esc at 40 lies just past the 40
    // frames, 0 to 39, of the first recording, which therefore ends with status 0; only the later
    // run from 38 reaches it.
    const std::string keys = " --keys 3:+,4:+,12:-,40:esc";
    ASSERT_EQ(zeptool(dir, "record --data data --frames 40" + keys + " -o all.raw").status, 0);
    const files::Bytes all = testing_support::read_file(dir / "all.raw");
    ASSERT_EQ(all.size(), 40u * 64000u);
    struct Case {
        int from;
        int frames;
    };
    // From the start, before and after the keys, up to the last frame.
    for (const Case c : {Case{0, 5}, Case{2, 3}, Case{10, 20}, Case{39, 1}}) {
        // Adds the starting frame to any failure in this pass, since the checks below do not name
        // the case.
        SCOPED_TRACE("from " + std::to_string(c.from));
        const ToolRun part =
            zeptool(dir, "record --data data --from " + std::to_string(c.from) + " --frames " +
                             std::to_string(c.frames) + keys + " -o part.raw");
        ASSERT_EQ(part.status, 0) << part.err;
        const files::Bytes got = testing_support::read_file(dir / "part.raw");
        ASSERT_EQ(got.size(), static_cast<size_t>(c.frames) * 64000u);
        // For from 10 and 20 frames this compares bytes 640000 to 1920000 of the full recording.
        // Each case must keep from + frames at 40 or less, or the comparison would run past the
        // end of it.
        EXPECT_TRUE(std::equal(got.begin(), got.end(), all.begin() + c.from * 64000));
    }
    // Esc read at frame 40: from 38 only frames 38 to 40 are there.
    const ToolRun ended =
        zeptool(dir, "record --data data --from 38 --frames 5" + keys + " -o e.raw");
    // Five frames from 38 would end at 42; the demo ends after 40, which leaves 38, 39 and 40,
    // three of the five.
    EXPECT_EQ(ended.status, 3);
    EXPECT_EQ(ended.err,
              "zeptool: the demo read Esc and ended after frame 40, before frame 42: 3 of 5 "
              "frames written to e.raw\n");
    // For a shot, --from picks the one frame to save, so the picture is compared with frame 17.
    const ToolRun shot = zeptool(dir, "shot --data data --from 17" + keys + " -o shot.png");
    ASSERT_EQ(shot.status, 0) << shot.err;
    const PngImage image = read_png(dir / "shot.png");
    EXPECT_TRUE(std::equal(image.pixels.begin(), image.pixels.end(), all.begin() + 17 * 64000));
}

TEST_F(ZeptoolRecord, SeveralTextsAreRecordedSideBySideEachAsAloneToItsOwnOutput) {
    const std::vector<std::string> texts{"ONE TWO z", "d FLY z", "THREE g FOUR z", "f FLAT z"};
    std::string texts_given;
    std::string outputs;
    // Builds both option lists in the same order, because the first -o belongs to the first
    // --text, and so on.
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string name = "t" + std::to_string(i) + ".txt";
        testing_support::write_file(dir / name, files::Bytes(texts[i].begin(), texts[i].end()));
        texts_given += " --text " + name;
        outputs += " -o b" + std::to_string(i) + ".raw";
    }
    // Leaves out texts and outputs, so that the batch and the single runs share the same data,
    // length and key press.
    const std::string common = "record --data data --frames 120 --keys 30:+";
    const ToolRun batch = zeptool(dir, common + texts_given + outputs);
    ASSERT_EQ(batch.status, 0) << batch.err;
    std::string said;
    for (size_t i = 0; i < texts.size(); ++i) {
        // 120 frames at about 70.09 a second last 1.71 s, and 120 * 64000 = 7680000 bytes are
        // shown as 7.7 MB.
        said +=
            "recorded 'b" + std::to_string(i) + ".raw': 1.71 s of the demo (120 frames), 7.7 MB\n";
        // Each pass writes a.raw anew, so it has to be compared before the next pass.
        const ToolRun alone =
            zeptool(dir, common + " --text t" + std::to_string(i) + ".txt -o a.raw");
        ASSERT_EQ(alone.status, 0) << alone.err;
        EXPECT_EQ(testing_support::read_file(dir / ("b" + std::to_string(i) + ".raw")),
                  testing_support::read_file(dir / "a.raw"))
            << texts[i];
    }
    // each says what it wrote, in the order given
    EXPECT_EQ(batch.err, said);

    // One that cannot be made does not keep the others from being written.
    const ToolRun one_bad =
        zeptool(dir, common + " --text t0.txt --text missing.txt -o c0.raw -o c1.raw");
    // The failure of one text decides the status of the whole command, even though the other
    // recording was written.
    EXPECT_EQ(one_bad.status, 2);
    EXPECT_NE(one_bad.err.find("recorded 'c0.raw'"), std::string::npos) << one_bad.err;
    EXPECT_NE(one_bad.err.find("missing.txt"), std::string::npos) << one_bad.err;
    EXPECT_TRUE(fs::exists(dir / "c0.raw"));
    EXPECT_FALSE(fs::exists(dir / "c1.raw"));
    // Outputs that do not pair with the texts are refused before anything runs.
    for (const std::string& wrong :
         {std::string(" --text t0.txt --text t1.txt -o d0.raw"),
          std::string(" --text t0.txt --text t1.txt -o d0.raw -o -"),
          std::string(" --text t0.txt --text t1.txt -o d0.raw -o d0.raw")}) {
        // The three cases are too few outputs, standard output as one of several, and the same
        // file twice.
        const ToolRun refused = zeptool(dir, common + wrong);
        EXPECT_EQ(refused.status, 2) << wrong;
        EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
        // The first text and output are valid by themselves, so a missing d0.raw shows that the
        // pairing was checked before the first recording began.
        EXPECT_FALSE(fs::exists(dir / "d0.raw")) << wrong;
    }
}

TEST_F(ZeptoolRecord, VideoOnStandardOutputKeepsTheConsoleTextOnStandardError) {
    const ToolRun run = zeptool(dir, "record --data data --frames 4 --console -o -");
    ASSERT_EQ(run.status, 0) << run.err;
    // rfind with position 0 can match only at the start, so this tests a prefix: nothing may come
    // before the stream header.
    EXPECT_EQ(run.out.rfind("YUV4MPEG2 W640 H400 F25175000:359200 Ip A5:6 C420jpeg\n", 0), 0u);
    // The header has 54 bytes. Each frame is "FRAME" and a newline, 6 bytes, then 640 * 400
    // brightness bytes and half as many for colour, 384000 in all.
    EXPECT_EQ(run.out.size(), 54u + 4u * (6u + 384000u));
    EXPECT_EQ(run.out.find("Please spin"), std::string::npos);
    EXPECT_NE(run.err.find("Please spin your head"), std::string::npos);
}

TEST_F(ZeptoolRecord, ShotSavesTheFrameThatTheRecordingHasAtThatNumber) {
    ASSERT_EQ(zeptool(dir, "record --data data --frames 25 --keys 3:+,4:+ -o all.raw").status, 0);
    // Frame 24 is the last of the 25 recorded. The keys must be the same in both runs for the
    // pictures to be comparable.
    const ToolRun shot = zeptool(dir, "shot --data data --frame 24 --keys 3:+,4:+ -o shot.png");
    ASSERT_EQ(shot.status, 0) << shot.err;
    const files::Bytes all = testing_support::read_file(dir / "all.raw");
    const PngImage image = read_png(dir / "shot.png");
    ASSERT_EQ(image.pixels.size(), 64000u);
    EXPECT_TRUE(std::equal(image.pixels.begin(), image.pixels.end(), all.begin() + 24 * 64000));

    // Esc at frame 5 ends the demo long before frame 24, so there is no picture to save.
    const ToolRun late = zeptool(dir, "shot --data data --frame 24 --keys 5:esc -o late.png");
    EXPECT_EQ(late.status, 3);
    EXPECT_NE(late.err.find("before frame 24"), std::string::npos) << late.err;
    EXPECT_FALSE(fs::exists(dir / "late.png"));
}

TEST_F(ZeptoolRecord, AnUnwritableOutputIsOneLineStatusOneAndNoFile) {
    const ToolRun run = zeptool(dir, "record --data data --frames 3 -o missing/dir/out.gif");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("missing/dir/out.gif"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // Also shows that the missing parent directories were not created.
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"data"});
}

// FFmpeg is the video module's alone: a zeptool without it beside it still
// records everything but video, and for video says what is missing.
TEST_F(ZeptoolRecord, WithoutItsVideoModuleZeptoolRecordsAllButVideoAndSaysWhatIsMissing) {
    // The copy gets a directory of its own, so that no video module lies next to it.
    const fs::path alone = dir / "alone" / "zeptool";
    fs::create_directories(alone.parent_path());
    fs::copy_file(ZEPTOOL, alone);

    // Calls run_program directly because the zeptool helper above runs the program in the build
    // directory, not this copy.
    const testing_support::ProgramRun raw = testing_support::run_program(
        alone, {"record", "--data", "data", "--frames", "2", "-o", "two.raw"}, dir.path());
    EXPECT_EQ(raw.status, 0) << raw.err;
    EXPECT_EQ(fs::file_size(dir / "two.raw"), 2u * pc::SCREEN_PIXELS);

    const testing_support::ProgramRun video = testing_support::run_program(
        alone, {"record", "--data", "data", "--frames", "2", "-o", "two.webm"}, dir.path());
    EXPECT_EQ(video.status, 1);
    EXPECT_EQ(std::count(video.err.begin(), video.err.end(), '\n'), 1) << video.err;
    EXPECT_NE(video.err.find("cannot find zep's module for video files"), std::string::npos)
        << video.err;
    EXPECT_NE(video.err.find("no zep_video.so in "), std::string::npos) << video.err;
    // The message has to name the copy's own directory, which shows that the module is looked for
    // beside the running program.
    EXPECT_NE(video.err.find(alone.parent_path().string()), std::string::npos) << video.err;
    EXPECT_FALSE(fs::exists(dir / "two.webm"));
}

}  // namespace

namespace {

// --- zep and zeptool play with nowhere to show the demo ------------------------------------

TEST_F(ZeptoolRecord, WithoutDisplayOrTerminalTheDemoSaysSoAndPointsToTheRecorder) {
    const fs::path zep = fs::path(ZEP_BINARY_DIR) / "zep";
    ASSERT_TRUE(fs::exists(zep));
    testing_support::write_file(dir / "no_z.txt", {'H', 'I', ' '});
    // Taking the variables out of the child's environment gives the same result on a desktop as on
    // a machine without a display. The trailing space separates this prefix from the program's
    // path.
    const std::string no_display = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ";
    const fs::path err = dir / "err.txt";
    // zep is given no data option here, so it is started inside the data directory. Only standard
    // error goes to a file; run.out holds what is left, the standard output.
    const Shell run = shell("cd " + quoted(dir / "data") + " && " + no_display + quoted(zep) +
                            " ignored arguments < /dev/null 2> " + quoted(err));
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.empty()) << run.out;  // the demo did not start
    const files::Bytes message = testing_support::read_file(err);
    const std::string text(message.begin(), message.end());
    EXPECT_NE(text.find("zeptool record"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;

    struct Case {
        std::string arguments;
        std::string named;
    };
    // The first two cases ask outright for a way of showing that is not there; the others give a
    // bad option or text, which must be named even though nothing could be shown.
    const Case cases[] = {
        {"play --window --data data", "window"},
        {"play --terminal --data data", "terminal"},
        {"play --scale 0 --data data", "--scale"},
        {"play --text missing.txt --data data", "missing.txt"},
        {"play --text no_z.txt --data data", "no_z.txt"},
    };
    for (const Case& c : cases) {
        // The redirection travels within the arguments, and the helper redirects the two outputs,
        // so none of the three standard streams is a terminal.
        const ToolRun played = zeptool(dir, c.arguments + " < /dev/null", no_display);
        EXPECT_EQ(played.status, 2) << c.arguments << "\n" << played.err;
        EXPECT_NE(played.err.find(c.named), std::string::npos) << c.arguments << "\n" << played.err;
    }
}

}  // namespace
