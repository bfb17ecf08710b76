// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// zeptool's --text at the edges of what the demo can read, as a user meets
// them: every command refuses a text one byte too long, or a huge file, in
// the same words; the longest texts, with or without their NUL, are checked
// clean and play through their restart frame for frame as the demo does.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/fixtures.hpp"
#include "support/png_reading.hpp"
#include "support/program_run.hpp"
#include "support/recording.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::Bytes;
using testing_support::long_scroll_text;
using testing_support::ProgramRun;
using testing_support::TempDir;

const fs::path ZEPTOOL = fs::path(ZEP_BINARY_DIR) / "zeptool";

Bytes with_nul(Bytes bytes) {
    bytes.push_back(0);
    return bytes;
}

// The key script of testing_support::top_speed_keys.
std::string top_speed_script() {
    std::string script;
    for (const run::ScriptedKey& key : testing_support::top_speed_keys()) {
        script += (script.empty() ? "" : ",") + std::to_string(key.frame) + ":+";
    }
    return script;
}

class ZeptoolScrollText : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(ZEPTOOL)) << ZEPTOOL << " is not built";
        ASSERT_EQ(zeptool({"data", "-o", "data"}).status, 0);
    }
    ProgramRun zeptool(const std::vector<std::string>& arguments) const {
        return testing_support::run_program(ZEPTOOL, arguments, dir.path());
    }
    TempDir dir;
};

TEST_F(ZeptoolScrollText, EveryCommandRefusesATextOneByteTooLongInTheSameWords) {
    // Given texts past the last place the reader reaches: one byte more,
    // with and without its NUL, and a 4 GiB file (sparse) that starts with
    // the longest text
    testing_support::write_file(dir / "over.txt", long_scroll_text(32769));
    testing_support::write_file(dir / "over_nul.txt", with_nul(long_scroll_text(32769)));
    testing_support::write_sparse_file(dir / "huge.txt", long_scroll_text(32768),
                                       uintmax_t{1} << 32);
    const std::string too_long(testing_support::TEXT_TOO_LONG);
    for (const std::string text : {"over.txt", "over_nul.txt", "huge.txt"}) {
        const std::vector<std::vector<std::string>> commands{
            {"record", "--data", "data", "--text", text, "--frames", "3", "-o", "a.raw"},
            {"shot", "--data", "data", "--text", text, "--frame", "0", "-o", "a.png"},
            {"play", "--data", "data", "--text", text},
        };
        // Then the runs end before the demo starts, each with the one line
        for (const auto& command : commands) {
            const ProgramRun run = zeptool(command);
            EXPECT_EQ(run.status, 2) << command[0] << " " << text;
            EXPECT_EQ(run.err, "zeptool: " + text + ": " + too_long + "\n") << command[0];
            EXPECT_EQ(run.out, "") << command[0];
        }
        // And check finds it at the first byte the reader never reaches
        const ProgramRun check = zeptool({"check", "data", "--text", text});
        EXPECT_EQ(check.status, 1) << text;
        EXPECT_NE(check.out.find("\n" + text + ": byte 32768: " + too_long + "\n1 finding.\n"),
                  std::string::npos)
            << check.out;
        EXPECT_FALSE(fs::exists(dir / "a.raw") || fs::exists(dir / "a.png")) << text;
    }
}

struct LongestCase {
    size_t length;
    bool nul;  // the file holds the NUL after the z
};

TEST_F(ZeptoolScrollText, TheLongestTextsAreCheckedCleanAndPlayThroughTheirRestart) {
    // Each length is played from one form of its file and checked in both.
    for (const LongestCase c : {LongestCase{32767, false}, LongestCase{32768, true}}) {
        // Given a run of the text, with the frames about where its z restarts it
        // (a row of letters takes 35 pixels, the top speed moves it 32 a frame)
        const Bytes text = long_scroll_text(c.length);
        const int restart_about = static_cast<int>(c.length) * 35 / 32;
        const int first_kept = restart_about - 100;
        const testing_support::Recording run =
            testing_support::record(dir.path() / "data", restart_about + 100,
                                    testing_support::top_speed_keys(), &text, first_kept);
        const auto restart = std::adjacent_find(run.text_places.begin(), run.text_places.end(),
                                                [](int16_t a, int16_t b) { return b < a; });
        ASSERT_NE(restart, run.text_places.end()) << c.length;
        // and the frame soon after it, when the row shows its last word and
        // its first again ("BYE HEL")
        const int shown = static_cast<int>(restart - run.text_places.begin()) + 6;
        ASSERT_GE(shown, first_kept) << c.length;
        ASSERT_LT(shown - first_kept, static_cast<int>(run.frames.size())) << c.length;
        const pc::Picture& wanted = run.frames[static_cast<size_t>(shown - first_kept)];

        for (const bool nul : {false, true}) {
            testing_support::write_file(dir / "text.txt", nul ? with_nul(text) : text);
            // Then check finds it clean
            const ProgramRun check = zeptool({"check", "data", "--text", "text.txt"});
            EXPECT_EQ(check.status, 0) << c.length << " " << nul;
            EXPECT_NE(check.out.find("\ntext.txt: " + std::to_string(c.length) +
                                     " bytes, a scroll text: ok\n"),
                      std::string::npos)
                << c.length << " " << nul << "\n"
                << check.out;
        }
        // And the shot shows that frame as the run of the text does
        testing_support::write_file(dir / "text.txt", c.nul ? with_nul(text) : text);
        const ProgramRun shot =
            zeptool({"shot", "--data", "data", "--text", "text.txt", "--keys", top_speed_script(),
                     "--frame", std::to_string(shown), "-o", "a.png"});
        ASSERT_EQ(shot.status, 0) << c.length << ": " << shot.err;
        const testing_support::PngImage image = testing_support::read_png(dir / "a.png");
        EXPECT_TRUE(image.pixels.size() == wanted.size() &&
                    std::equal(wanted.begin(), wanted.end(), image.pixels.begin()))
            << c.length << ": frame " << shown;
    }
}

}  // namespace
