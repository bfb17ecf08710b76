// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// zeptool record's video options as a user gives them: --preset, --fps
// with --resample, each refusal one line naming the option with status 2,
// and a recording that ends with its one line of what was written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/fixtures.hpp"
#include "support/program_run.hpp"
#include "support/video_tools.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path ZEPTOOL = fs::path(ZEP_BINARY_DIR) / "zeptool";
const fs::path DATA = fs::path(ZEP_BINARY_DIR) / "data";

class RecordOptions : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(ZEPTOOL)) << ZEPTOOL << " is not built";
        ASSERT_TRUE(fs::exists(DATA / "ZEP.QX1")) << DATA << " has no data set";
    }
    testing_support::ProgramRun record(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"record", "--data", DATA.string()});
        return testing_support::run_program(ZEPTOOL, arguments, dir_.path());
    }
    testing_support::TempDir dir_;
};

TEST_F(RecordOptions, OptionsThatDoNotFitAreOneLineNamingThemWithStatusTwo) {
    struct Case {
        std::vector<std::string> arguments;
        const char* named;
    };
    const Case cases[] = {
        {{"--frames", "5", "--preset", "youtube", "-o", "a.mp4"}, "--preset"},
        {{"--frames", "5", "--preset", "site", "-o", "a.webm"}, "--preset site writes MP4"},
        {{"--frames", "5", "--preset", "archive", "-o", "a.mp4"}, "*.mkv"},
        {{"--frames", "5", "--preset", "chat", "-o", "-"}, "--preset chat"},
        {{"--frames", "5", "--fps", "30", "--resample", "mix", "-o", "a.mp4"}, "'mix'"},
        {{"--frames", "5", "--resample", "drop", "-o", "a.mp4"}, "--resample"},
        {{"--frames", "5", "--fps", "30", "--resample", "blend", "-o", "a.gif"}, "--resample"},
        {{"--frames", "5", "--fps", "241", "-o", "a.mp4"}, "--fps"},
    };
    for (const Case& c : cases) {
        const testing_support::ProgramRun run = record(c.arguments);
        const std::string shown = c.arguments[3] + " " + c.arguments[4];
        EXPECT_EQ(run.status, 2) << shown << "\n" << run.err;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << shown << "\n" << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << shown << "\n" << run.err;
    }
    EXPECT_TRUE(fs::is_empty(dir_.path()));
}

TEST_F(RecordOptions, APresetRecordingEndsWithOneLineOfWhatWasWritten) {
    if (!testing_support::have_video_tools()) GTEST_SKIP() << "needs ffprobe and ffmpeg";
    // When 70 frames (one second) are recorded for a chat app at 30 a second, dropping
    const testing_support::ProgramRun run = record({"--frames", "70", "--preset", "chat", "--fps",
                                                    "30", "--resample", "drop", "-o", "chat.mp4"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Then the preset's size and the rate given are in the file
    std::map<std::string, std::string> stream = testing_support::probe_video(dir_ / "chat.mp4");
    EXPECT_EQ(stream["width"], "640");
    EXPECT_EQ(stream["height"], "480");
    EXPECT_EQ(stream["r_frame_rate"], "30/1");
    EXPECT_EQ(stream["nb_read_frames"], "30");  // ceil(70 * 30 / 70.086)
    // And standard error's last line says what was written
    const std::string size_unit = fs::file_size(dir_ / "chat.mp4") >= 1000000 ? " MB\n" : " kB\n";
    const std::string start = "recorded 'chat.mp4': 1.00 s of the demo (70 frames), ";
    const size_t line = run.err.rfind(start);
    ASSERT_NE(line, std::string::npos) << run.err;
    EXPECT_EQ(run.err.size() - size_unit.size(), run.err.find(size_unit, line + start.size()))
        << run.err;
}

}  // namespace
