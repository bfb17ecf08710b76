// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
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

TEST_F(ZeptoolScrollText, TheLongestTextsAreCheckedCleanAndPlayThroughTheirRestart) {
    for (const size_t length : {size_t{32767}, size_t{32768}}) {
        // Given the text and the frame soon after its z restarted it, when
        // the row shows its last word and its first again ("BYE HEL")
        const Bytes text = long_scroll_text(length);
        const int frames = static_cast<int>(length) * 35 / 32 + 200;
        const std::vector<int16_t> places =
            testing_support::text_places(dir.path() / "data", frames, text);
        const auto restart = std::adjacent_find(places.begin(), places.end(),
                                                [](int16_t a, int16_t b) { return b < a; });
        ASSERT_NE(restart, places.end()) << length;
        const int shown = static_cast<int>(restart - places.begin()) + 6;
        const pc::Picture wanted =
            testing_support::record(dir.path() / "data", shown + 1,
                                    testing_support::top_speed_keys(), &text, shown)
                .frames.at(0);
        for (const Bytes& file : {text, with_nul(text)}) {
            testing_support::write_file(dir / "text.txt", file);
            const std::string what = std::to_string(file.size()) + "-byte file";
            // Then check finds it clean
            const ProgramRun check = zeptool({"check", "data", "--text", "text.txt"});
            EXPECT_EQ(check.status, 0) << what;
            EXPECT_NE(check.out.find("\ntext.txt: " + std::to_string(length) +
                                     " bytes, a scroll text: ok\n"),
                      std::string::npos)
                << what << "\n"
                << check.out;
            // And the shot shows that frame as a run of the text does
            const ProgramRun shot =
                zeptool({"shot", "--data", "data", "--text", "text.txt", "--keys",
                         top_speed_script(), "--frame", std::to_string(shown), "-o", "a.png"});
            ASSERT_EQ(shot.status, 0) << what << ": " << shot.err;
            const testing_support::PngImage image = testing_support::read_png(dir / "a.png");
            EXPECT_TRUE(image.pixels.size() == wanted.size() &&
                        std::equal(wanted.begin(), wanted.end(), image.pixels.begin()))
                << what << ": frame " << shown;
        }
    }
}

}  // namespace
