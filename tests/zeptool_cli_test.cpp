// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// zep's and zeptool's command lines as a user meets them: the versions, the
// help and its command, unknown commands, and where a run finds its data
// when it is given none.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/fixtures.hpp"
#include "support/program_run.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramRun;

// The programs and the data set come from the build directory, whose path is compiled in, so the
// tests run what was just built and not a copy found through PATH.
const fs::path ZEPTOOL = fs::path(ZEP_BINARY_DIR) / "zeptool";
const fs::path ZEP = fs::path(ZEP_BINARY_DIR) / "zep";
const fs::path BUILT_DATA = fs::path(ZEP_BINARY_DIR) / "data";

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// GoogleTest makes a new fixture for each test, so every test starts in an empty directory of its
// own, which is the working directory of the programs it runs. Relative names such as "-o
// here.raw" therefore end up under `dir`.
class CommandLine : public ::testing::Test {
  protected:
    ProgramRun zeptool(const std::vector<std::string>& arguments) const {
        return testing_support::run_program(ZEPTOOL, arguments, dir.path());
    }
    ProgramRun zep(const std::vector<std::string>& arguments) const {
        return testing_support::run_program(ZEP, arguments, dir.path());
    }
    // Runs within one test share this directory: a file written by one is there for the next.
    testing_support::TempDir dir;
};

TEST_F(CommandLine, BothProgramsSayTheProjectsVersion) {
    const ProgramRun tool = zeptool({"--version"});
    EXPECT_EQ(tool.status, 0);
    // The version macro is a string literal joined to its neighbours at compile time. The
    // comparison is exact, so an extra line or a missing newline fails.
    EXPECT_EQ(tool.out, "zeptool " ZEP_PROJECT_VERSION "\n");
    EXPECT_EQ(tool.err, "");
    const ProgramRun demo = zep({"--version"});
    EXPECT_EQ(demo.status, 0);
    EXPECT_EQ(demo.out, "zep " ZEP_PROJECT_VERSION "\n");
    EXPECT_EQ(demo.err, "");
}

TEST_F(CommandLine, AnUnknownCommandOrOptionIsNamedWithTheNearestOne) {
    // `message` is what must follow "zeptool: " on standard error. It may be only the start of the
    // line, as with "--odd: ", where the rest is left open.
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {{"recrod", "--frames", "3"}, "unknown command 'recrod' (did you mean 'record'?)"},
        {{"rec"}, "unknown command 'rec' (did you mean 'record'?)"},
        {{"shto", "--frame", "1"}, "unknown command 'shto' (did you mean 'shot'?)"},
        {{"font", "biuld", "a.zft"}, "unknown command 'biuld' (did you mean 'build'?)"},
        {{"frobnicate"}, "unknown command 'frobnicate' (zeptool help lists the commands)"},
        {{"logo", "paint"}, "unknown command 'paint' (zeptool help logo lists the commands)"},
        {{"help", "paly"}, "unknown command 'paly' (did you mean 'play'?)"},
        {{"record", "--fraems", "3", "-o", "a.raw"},
         "unknown option '--fraems' for zeptool record (did you mean '--frames'?)"},
        {{"shot", "--frame=3", "--sacle", "2", "-o", "a.png"},
         "unknown option '--sacle' for zeptool shot (did you mean '--scale'?)"},
        {{"play", "--blah"},
         "unknown option '--blah' for zeptool play (zeptool help play lists "
         "its options)"},
        {{"--verison"}, "unknown option '--verison' for zeptool (did you mean '--version'?)"},
        // an option's value is the option's, however it looks
        {{"record", "--frames", "3", "--text", "--odd", "-o", "a.raw"}, "--odd: "},
        {{"record", "-o", "a.raw"}, "--frames is required (see zeptool record --help)"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = zeptool(c.arguments);
        // 2 is the status the help gives for a usage or input error.
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.out, "") << c.message;
        // Searching backwards from position 0 can only match at 0, so this asks whether the text
        // starts with the message.
        EXPECT_EQ(run.err.rfind("zeptool: " + c.message, 0), 0u) << run.err;
        // The first newline must be the last character, which makes the output exactly one line.
        // With empty output both sides would be npos and agree; the check before this one rules
        // that case out.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
}

TEST_F(CommandLine, TheHelpCommandPrintsWhatHelpPrintsUnderTheProgramsOwnName) {
    // The empty entry stands for zeptool itself, and "font build" for a command inside a command.
    const std::vector<std::vector<std::string>> commands = {{}, {"record"}, {"font", "build"}};
    for (const std::vector<std::string>& command : commands) {
        // The word help goes before the command and the flag after it: "help font build" against
        // "font build --help". For the empty entry that leaves "help" against "--help".
        std::vector<std::string> asked{"help"};
        asked.insert(asked.end(), command.begin(), command.end());
        std::vector<std::string> flagged = command;
        flagged.push_back("--help");
        std::string usage = "Usage: zeptool";
        for (const std::string& word : command) usage += " " + word;
        const ProgramRun by_command = zeptool(asked);
        const ProgramRun by_flag = zeptool(flagged);
        EXPECT_EQ(by_command.status, 0) << usage;
        EXPECT_EQ(by_flag.status, 0) << usage;
        EXPECT_EQ(by_command.out, by_flag.out) << usage;
        // The newline in front pins the usage to the start of a line, and " [OPTIONS]" right
        // behind the last word shows that the name ends there: "Usage: zeptool font build
        // [OPTIONS]".
        EXPECT_TRUE(contains(by_command.out, "\n" + usage + " [OPTIONS]")) << by_command.out;
    }
}

TEST_F(CommandLine, HelpListsTypesThatReadAsWordsAndTheExitStatuses) {
    const ProgramRun record = zeptool({"record", "--help"});
    ASSERT_EQ(record.status, 0);
    // The texts folded to the width, read as one line.
    std::string unfolded = record.out;
    // Each newline becomes one space, so a phrase broken at a fold is found again as long as the
    // line after it is not indented.
    std::replace(unfolded.begin(), unfolded.end(), '\n', ' ');
    for (const char* shown : {"--keys FRAME:KEY,...", "--frames N REQUIRED", "--scale XxY",
                              "--data DIR", "MP4, WebM, MKV, GIF, Y4M, raw frames or a PNG"}) {
        EXPECT_TRUE(contains(unfolded, shown)) << shown << "\n" << record.out;
    }
    const ProgramRun all = zeptool({"--help-all"});
    ASSERT_EQ(all.status, 0);
    // The build directory is in this list because a default path printed in the help would differ
    // from one build to the next.
    for (const char* not_shown : {"SCRIPT:SCRIPT", "SCALE:SCALE", " TEXT", ZEP_BINARY_DIR}) {
        EXPECT_FALSE(contains(all.out, not_shown)) << not_shown;
    }
    // These are looked for in the text as printed, not in the unfolded copy, because each status
    // has to begin a line of its own.
    for (const char* status :
         {"\n  2             A usage or input error", "\n  3             The demo ended (Esc)",
          "\n  4             The output's reader went away"}) {
        EXPECT_TRUE(contains(record.out, status)) << status << "\n" << record.out;
    }
}

TEST_F(CommandLine, ZepHelpSaysWhatItIsTheKeysTheFilesAndTheStatuses) {
    const ProgramRun help = zep({"--help"});
    ASSERT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("zep: a faithful re-creation", 0), 0u) << help.out;
    // The space after "Esc" and "F12" keeps a longer word such as "Escape" from matching.
    for (const char* shown :
         {"Usage: zep [OPTIONS]", "Esc ", "F12 ", "ZEP.QX1 ... ZEP.QX6", "\"zeptool data -o .\"",
          ZEP_INSTALLED_DATA_DIR, "Exit status:", "128+N"}) {
        EXPECT_TRUE(contains(help.out, shown)) << shown << "\n" << help.out;
    }
    EXPECT_EQ(zep({"-h"}).out, help.out);
}

TEST_F(CommandLine, WithNoDataFilesHereRecordAndShotUseTheBuiltInSetAndSaySo) {
    // Standard error is compared whole with this text, so the notice must come once, and before
    // the report of the recording.
    const std::string said =
        "zeptool: no data files in the current directory: using the default data set built "
        "into zeptool (--data DIR chooses another)\n";
    // The numbers in the report follow from the 12 frames: at about 70.086 frames a second they
    // last 0.17 s, and at 64000 bytes each they take 768000 bytes, or 768.0 kB.
    const ProgramRun fallback = zeptool({"record", "--frames", "12", "-o", "here.raw"});
    EXPECT_EQ(fallback.err,
              said + "recorded 'here.raw': 0.17 s of the demo (12 frames), 768.0 kB\n");
    EXPECT_EQ(fallback.out, "");
    const ProgramRun given =
        zeptool({"record", "--data", BUILT_DATA.string(), "--frames", "12", "-o", "built.raw"});
    EXPECT_EQ(given.err, "recorded 'built.raw': 0.17 s of the demo (12 frames), 768.0 kB\n");
    // Without both recordings there is nothing to compare, so a failed run ends the test here.
    ASSERT_EQ(fallback.status, 0);
    ASSERT_EQ(given.status, 0);
    const files::Bytes here = testing_support::read_file(dir / "here.raw");
    EXPECT_EQ(here.size(), 12u * 64000u);
    // Equal bytes show that the built-in set plays the same frames as the data files in the build
    // directory.
    EXPECT_EQ(here, testing_support::read_file(dir / "built.raw"));

    // The directory now holds two recordings but still no data file, so the same notice is due
    // again.
    const ProgramRun shot = zeptool({"shot", "--frame", "3", "-o", "here.png"});
    EXPECT_EQ(shot.status, 0) << shot.err;
    EXPECT_EQ(shot.err, said);
    // the built-in set was written somewhere else, for the run only
    EXPECT_EQ(testing_support::names_in(dir.path()),
              (std::vector<std::string>{"built.raw", "here.png", "here.raw"}));
}

TEST_F(CommandLine, SomeOfTheFilesOrAGivenDirectoryAreTheDemosOwnCase) {
    // An empty `present` means that nothing is copied and the directory stays empty.
    struct Case {
        std::string present;  // copied from the built data set, under this name
        std::vector<std::string> data;
        std::string missing;
    };
    // One data file is enough to keep the built-in set out, and so is --data, even when it names
    // the same empty directory a run would look in anyway. The demo then stops at the first file
    // it misses: ZEP.QX2 when the first is there, otherwise ZEP.QX1.
    const Case cases[] = {
        {"ZEP.QX1", {}, "ZEP.QX2"},
        {"zep.qx1", {}, "ZEP.QX2"},  // the demo's DOS matches names in any case
        {"", {"--data", "."}, "ZEP.QX1"},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh directory, as a file left from the case before would change
        // which one is missing.
        testing_support::TempDir here;
        if (!c.present.empty()) fs::copy_file(BUILT_DATA / "ZEP.QX1", here / c.present);
        std::vector<std::string> arguments{"record", "--frames", "3", "-o", "a.raw"};
        arguments.insert(arguments.end(), c.data.begin(), c.data.end());
        const ProgramRun run = testing_support::run_program(ZEPTOOL, arguments, here.path());
        EXPECT_EQ(run.status, 1) << c.present;
        // The demo's own question goes to standard output, while zeptool's line about it goes to
        // standard error.
        EXPECT_TRUE(contains(run.out, "Where is file " + c.missing + "?")) << run.out;
        EXPECT_EQ(run.err, "zeptool: cannot run the demo: ./" + c.missing +
                               " is missing or cannot be read\n");
        // A run that fails before its first frame must not leave an empty recording behind.
        EXPECT_FALSE(fs::exists(here / "a.raw"));
    }
}

TEST_F(CommandLine, ZepWithoutItsFilesIsTheDemoAndThenSaysWhereToGetThem) {
    // On a terminal of its own (script gives it one) and without a display,
    // in a directory without data files
    const ProgramRun run = testing_support::run_program(
        "/usr/bin/script",
        {"-qec",
         "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER TERM=xterm '" + ZEP.string() + "'",
         "/dev/null"},
        dir.path());
    // The -e option makes script return the status of the command it ran, so this 1 is zep's own.
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    // Both of zep's output streams go to the one terminal, so the positions in run.out give the
    // order in which the two messages were written.
    const size_t demo = run.out.find("Where is file ZEP.QX1?");
    const size_t hint = run.out.find("zep: to get the data files, run \"zeptool data -o .\" here");
    // These must stop the test, since npos is the largest value and would make the comparison of
    // positions meaningless.
    ASSERT_NE(demo, std::string::npos) << run.out;
    ASSERT_NE(hint, std::string::npos) << run.out;
    EXPECT_LT(demo, hint);
}

// Without a display in the environment, play --window says so in zeptool's
// one line, with no line of a library's before it (Wayland's about
// XDG_RUNTIME_DIR, say).
TEST_F(CommandLine, PlayWindowWithoutADisplaySaysSoInItsOwnLineAlone) {
    // SDL_VIDEODRIVER is removed too, because it could name a driver that needs no display, such
    // as offscreen. Naming the data set keeps the notice about the built-in one out of the single
    // line expected.
    const ProgramRun run = testing_support::run_program(
        "/usr/bin/env",
        {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER", "-u", "XDG_RUNTIME_DIR",
         ZEPTOOL.string(), "play", "--window", "--data", BUILT_DATA.string()},
        dir.path());
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.err.rfind("zeptool: ", 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // (Built without SDL2, zeptool says it has no window at all.)
    if (fs::exists(fs::path(ZEP_BINARY_DIR) / "zep_sdl_window.so")) {
        EXPECT_EQ(run.err, "zeptool: cannot open a window: there is no display\n") << run.err;
    }
}

// SDL2 is the window module's alone: without it beside them, zep shows
// itself in the terminal though a display is there, and play --window says
// in one line what is missing.
TEST_F(CommandLine, WithoutTheWindowModuleZepTakesTheTerminalAndPlayWindowSaysWhy) {
    if (!fs::exists(fs::path(ZEP_BINARY_DIR) / "zep_sdl_window.so")) {
        GTEST_SKIP() << "built without SDL2: there is no window module";
    }
    // The programs are copied without the module into a directory of their own, because the build
    // directory has it right beside them.
    const fs::path alone = dir / "alone";
    fs::create_directories(alone);
    fs::copy_file(ZEP, alone / "zep");
    fs::copy_file(ZEPTOOL, alone / "zeptool");

    // A display to open windows on, as far as the environment says
    const ProgramRun demo = testing_support::run_program(
        "/usr/bin/script",
        {"-qec", "env SDL_VIDEODRIVER=offscreen TERM=xterm '" + (alone / "zep").string() + "'",
         "/dev/null"},
        dir.path());
    // Status 1 with the demo's question shows that zep got as far as looking for its data, so the
    // missing module did not stop it.
    EXPECT_EQ(demo.status, 1) << demo.out << demo.err;
    EXPECT_TRUE(contains(demo.out, "Where is file ZEP.QX1?")) << demo.out;

    // The offscreen driver and the data set are both given, which leaves the module as the one
    // thing missing.
    const ProgramRun window =
        testing_support::run_program("/usr/bin/env",
                                     {"SDL_VIDEODRIVER=offscreen", (alone / "zeptool").string(),
                                      "play", "--window", "--data", BUILT_DATA.string()},
                                     dir.path());
    EXPECT_EQ(window.status, 2);
    EXPECT_EQ(std::count(window.err.begin(), window.err.end(), '\n'), 1) << window.err;
    EXPECT_TRUE(contains(window.err,
                         "cannot find zep's module for the window: no "
                         "zep_sdl_window.so in "))
        << window.err;
    // The message also has to name the directory that was searched, which is the one the copy was
    // started from and not the build directory.
    EXPECT_TRUE(contains(window.err, alone.string())) << window.err;
}

}  // namespace
