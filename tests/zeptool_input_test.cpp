// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// zeptool facing bad input, as a user meets it: a data directory that is
// not one is refused before the demo starts, a missing data file is named on
// standard error beside the demo's own words, a text file that cannot be
// read says why, a run cut short by Esc is reported alike by record and
// shot, a picture of the wrong size is refused from its header, and no
// message lets the user's text move the cursor or colour the terminal.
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
using testing_support::TempDir;

const fs::path ZEPTOOL = fs::path(ZEP_BINARY_DIR) / "zeptool";

size_t lines_in(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

class ZeptoolInput : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(ZEPTOOL)) << ZEPTOOL << " is not built";
        fs::create_directory(dir / "data");
        testing_support::write_data_set(dir / "data", testing_support::DataSet{});
        testing_support::write_file(dir / "plain", {'x'});
        fs::create_directory(dir / "folder");
    }
    ProgramRun zeptool(const std::vector<std::string>& arguments) const {
        return testing_support::run_program(ZEPTOOL, arguments, dir.path());
    }
    TempDir dir;
};

TEST_F(ZeptoolInput, ADataDirectoryThatIsNoneIsRefusedBeforeTheDemoStarts) {
    for (const std::string bad : {"missing", "plain"}) {
        const std::vector<std::vector<std::string>> commands{
            {"record", "--data", bad, "--frames", "3", "-o", "a.raw"},
            {"shot", "--data", bad, "--frame", "0", "-o", "a.png"},
            {"play", "--data", bad},
            {"check", bad},
            {"logo", "decode", bad, "-o", "frame"},
        };
        for (const auto& command : commands) {
            const ProgramRun run = zeptool(command);
            EXPECT_EQ(run.status, 2) << command[0] << " " << bad;
            EXPECT_EQ(run.err, "zeptool: " + bad + ": not a directory\n") << command[0];
            EXPECT_EQ(run.out, "") << command[0];  // the demo never said a word
        }
    }
}

TEST_F(ZeptoolInput, AMissingDataFileIsNamedOnStandardErrorWithItsDirectory) {
    struct Case {
        const char* removed;
        const char* named;  // the first file the demo cannot open
    };
    const Case cases[] = {{"ZEP.QX1", "ZEP.QX1"}, {"ZEP.QX6", "ZEP.QX6"}};
    for (const Case& c : cases) {
        testing_support::write_data_set(dir / "data", testing_support::DataSet{});
        fs::remove(dir / "data" / c.removed);
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"record", "--data", "data", "--frames", "3", "-o", "a.raw"},
              std::vector<std::string>{"shot", "--data", "data", "--frame", "0", "-o", "a.png"}}) {
            const ProgramRun run = zeptool(command);
            EXPECT_EQ(run.status, 1) << command[0];
            EXPECT_EQ(run.err, "zeptool: cannot run the demo: data/" + std::string(c.named) +
                                   " is missing or cannot be read\n")
                << command[0];
            // The demo's own words stay on its console, as they were
            EXPECT_NE(run.out.find("Where is file " + std::string(c.named) + "?\n"),
                      std::string::npos)
                << run.out;
            EXPECT_FALSE(fs::exists(dir / "a.raw") || fs::exists(dir / "a.png"));
        }
    }
}

TEST_F(ZeptoolInput, PlayNamesTheMissingFileOnceTheTerminalIsBack) {
    if (!fs::exists("/usr/bin/script")) GTEST_SKIP() << "script (util-linux) is not installed";
    // Given a data set without ZEP.QX2, shown in a terminal (script gives it one)
    fs::remove(dir / "data" / "ZEP.QX2");
    const std::string command = "'" + ZEPTOOL.string() + "' play --terminal --data data 2> err";
    const ProgramRun run =
        testing_support::run_program("/usr/bin/script", {"-qec", command, "/dev/null"}, dir.path());
    // Then it ends with the demo's status and names the file on standard error
    EXPECT_EQ(run.status, 1) << run.out;
    const files::Bytes err = testing_support::read_file(dir / "err");
    EXPECT_EQ(std::string(err.begin(), err.end()),
              "zeptool: cannot run the demo: data/ZEP.QX2 is missing or cannot be read\n");
}

TEST_F(ZeptoolInput, ATextFileThatCannotBeReadIsNamedWithTheReason) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"folder", "zeptool: folder: is a directory, not a file\n"},
        {"none.txt", "zeptool: none.txt: cannot read: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        const std::vector<std::vector<std::string>> commands{
            {"record", "--data", "data", "--text", c.text, "--frames", "3", "-o", "a.raw"},
            {"shot", "--data", "data", "--text", c.text, "--frame", "0", "-o", "a.png"},
            {"play", "--data", "data", "--text", c.text},
        };
        for (const auto& command : commands) {
            const ProgramRun run = zeptool(command);
            EXPECT_EQ(run.status, 2) << command[0] << " " << c.text;
            EXPECT_EQ(run.err, c.message) << command[0];
        }
    }
}

TEST_F(ZeptoolInput, RecordAndShotReportARunCutShortByEscAlike) {
    // Given Esc at frame 2's key check and 100 frames asked for
    const ProgramRun record =
        zeptool({"record", "--data", "data", "--frames", "100", "--keys", "2:esc", "-o", "a.raw"});
    const ProgramRun shot =
        zeptool({"shot", "--data", "data", "--frame", "99", "--keys", "2:esc", "-o", "a.png"});
    // Then both end alike, with the early end's status, saying when the demo
    // ended and what came of it
    const std::string ended = "zeptool: the demo read Esc and ended after frame 2, before frame 99";
    EXPECT_EQ(record.status, 3);
    EXPECT_EQ(record.err, ended + ": 3 of 100 frames written to a.raw\n");
    EXPECT_EQ(testing_support::read_file(dir / "a.raw").size(), 3u * 64000u);
    EXPECT_EQ(shot.status, 3);
    EXPECT_EQ(shot.err, ended + ": no picture written\n");
    EXPECT_FALSE(fs::exists(dir / "a.png"));
}

TEST_F(ZeptoolInput, APictureOfTheWrongSizeIsRefusedFromItsHeader) {
    // Given a 68-byte PNG whose header says 30000x30000 (it would take 2.7 GB decoded)
    const files::Bytes huge{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D,
                            0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x75, 0x30, 0x00, 0x00, 0x75, 0x30,
                            0x08, 0x02, 0x00, 0x00, 0x00, 0xE9, 0x45, 0x6F, 0xED, 0x00, 0x00, 0x00,
                            0x0B, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x60, 0x80, 0x01, 0x00,
                            0x00, 0x0A, 0x00, 0x01, 0x7F, 0x80, 0x74, 0x5E, 0x00, 0x00, 0x00, 0x00,
                            0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    testing_support::write_file(dir / "huge.png", huge);
    const ProgramRun run =
        zeptool({"logo", "encode", "huge.png", "huge.png", "huge.png", "huge.png", "-o", "set"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "zeptool: huge.png: the picture is 30000x30000, a logo frame is 320x200\n");
    EXPECT_FALSE(fs::exists(dir / "set"));
}

TEST_F(ZeptoolInput, UserTextInAMessageCannotBreakOrColourTheLine) {
    testing_support::write_file(dir / "bad.zft",
                                {'g', 'l', 'y', 'p', 'h', ' ', 'A',  '\n', 'p', 'o', 'i', 'n', 't',
                                 's', ' ', '1', ',', '1', ' ', 0x1B, '[',  '3', '1', 'm', '\n'});
    struct Case {
        std::vector<std::string> arguments;
        std::string shown;  // the user's text as the message shows it
    };
    const Case cases[] = {
        {{"record", "--frames", "3", "--keys", "3:\x1b[31m", "-o", "a.raw"}, "'\\e[31m'"},
        {{"record", "--frames", "3", "--keys", "3\n4:esc", "-o", "a.raw"}, "'3\\n4'"},
        {{"record", "--data", "no\ndir", "--frames", "3", "-o", "a.raw"}, "no\\ndir: "},
        {{"shot", "--data", "data", "--text", "t\x1b[2J.txt", "--frame", "0", "-o", "a.png"},
         "t\\e[2J.txt: "},
        {{"record", "--data", "data", "--frames", "3", "-o", "a\r.avi"}, "'a\\r.avi'"},
        {{"font", "build", "bad.zft", "-o", "ZEP.QX1"}, "bad.zft:2: '\\e[31m'"},
        {{"font", "build", "no\x1b]0;title\x07.zft", "-o", "ZEP.QX1"}, "no\\e]0;title\\x07.zft: "},
        {{"check", "data", "\x1b[1mextra"}, "\\e[1mextra"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = zeptool(c.arguments);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find(c.shown), std::string::npos) << run.err;
        EXPECT_EQ(lines_in(run.err), 1u) << run.err;
        EXPECT_EQ(run.err.find_first_of(std::string("\x1b\r\x07", 3)), std::string::npos)
            << run.err;
    }
}

}  // namespace
