// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// zeptool link, record --link and play LINK as a user runs them: a link
// records exactly what its parts record when given one by one (the text
// with its z, the speed keys, the font built from its source, the logo
// generated from its word), and a damaged link is one line, status 2 and
// nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/fixtures.hpp"
#include "support/program_run.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::run_program;
using testing_support::TempDir;

const fs::path ZEPTOOL = fs::path(ZEP_BINARY_DIR) / "zeptool";

void write_text(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string read_text(const fs::path& path) {
    const files::Bytes bytes = testing_support::read_file(path);
    return std::string(bytes.begin(), bytes.end());
}

// data/font.zft with glyph A's first point moved: one letter of our own.
std::string own_font_source() {
    std::string source = read_text(fs::path(ZEP_SOURCE_DIR) / "data" / "font.zft");
    const std::string a_points = "points -12,15 -12,-9 -6,-15";
    const size_t at = source.find(a_points);
    EXPECT_NE(at, std::string::npos);
    source.replace(at, a_points.size(), "points -6,15 -12,-9 -6,-15");
    return source;
}

TEST(ZeptoolLink, RecordsExactlyWhatItsPartsRecord) {
    TempDir dir;
    write_text(dir / "greeting.txt", "HELLO FROM A FRIEND  ");
    write_text(dir / "own.zft", own_font_source());
    const auto made = run_program(
        ZEPTOOL,
        {"link", "--text", "greeting.txt", "--font", "own.zft", "--word", "anna", "--speed", "8"},
        dir.path());
    ASSERT_EQ(made.status, 0) << made.err;
    ASSERT_EQ(made.out.rfind("#text=", 0), 0u) << made.out;
    ASSERT_EQ(made.out.back(), '\n');
    const std::string link = made.out.substr(0, made.out.size() - 1);
    EXPECT_NE(link.find("&letters="), std::string::npos);
    EXPECT_NE(link.find("&logo=ANNA"), std::string::npos);

    // The same by hand: the text with its z, the font, the logo, the keys
    fs::create_directory(dir / "pictures");
    write_text(dir / "greeting-z.txt", "HELLO FROM A FRIEND  z");
    for (const std::vector<std::string>& step :
         {std::vector<std::string>{"data", "-o", "set"},
          {"font", "build", "own.zft", "-o", "set/ZEP.QX1"},
          {"logo", "generate", "--word", "ANNA", "-o", "pictures"},
          {"logo", "encode", "pictures/logo0.png", "pictures/logo1.png", "pictures/logo2.png",
           "pictures/logo3.png", "-o", "set"}}) {
        const auto ran = run_program(ZEPTOOL, step, dir.path());
        ASSERT_EQ(ran.status, 0) << step.front() << ": " << ran.err;
    }
    // Past the start, the speed keys, a fly-off's worth of the text
    const std::string frames = "400";
    const auto by_link = run_program(
        ZEPTOOL, {"record", "--link", link, "--frames", frames, "-o", "link.raw"}, dir.path());
    ASSERT_EQ(by_link.status, 0) << by_link.err;
    const auto by_hand =
        run_program(ZEPTOOL,
                    {"record", "--data", "set", "--text", "greeting-z.txt", "--keys", "0:+,1:+,2:+",
                     "--frames", frames, "-o", "hand.raw"},
                    dir.path());
    ASSERT_EQ(by_hand.status, 0) << by_hand.err;
    const files::Bytes recorded = testing_support::read_file(dir / "link.raw");
    EXPECT_EQ(recorded.size(), size_t{400} * 320 * 200);  // a colour index a pixel
    EXPECT_TRUE(recorded == testing_support::read_file(dir / "hand.raw"))
        << "the link's recording differs from its parts'";
    // And it is not the built-in show
    const auto builtin =
        run_program(ZEPTOOL, {"record", "--frames", frames, "-o", "builtin.raw"}, dir.path());
    ASSERT_EQ(builtin.status, 0) << builtin.err;
    EXPECT_FALSE(recorded == testing_support::read_file(dir / "builtin.raw"));
}

TEST(ZeptoolLink, ADamagedLinkIsOneLineStatusTwoAndNothingElse) {
    TempDir dir;
    const struct {
        std::vector<std::string> arguments;
        std::string says;
    } CASES[] = {
        {{"record", "--link", "#text=eF7zcPXx", "--frames", "3", "-o", "out.raw"},
         "zeptool: the link is damaged: its text does not unpack"},
        {{"shot", "--link", "#logo=A_B", "--frame", "3", "-o", "out.png"},
         "zeptool: the link is damaged: the logo word has '_'"},
        {{"record", "--link", "#speed=9", "--frames", "3", "-o", "out.raw"},
         "zeptool: the link shares nothing"},
        {{"play", "#text=eF7zcPXx8Vdw&speed=40", "--terminal"},
         "zeptool: the link is damaged: its speed is not a whole number from 0 to 32"},
        {{"link", "--word", "ABCDEFGHIJK"}, "zeptool: the logo word has 11 characters"},
        {{"link"}, "zeptool: a link needs at least one of --text, --font and --word"},
    };
    for (const auto& [arguments, says] : CASES) {
        const auto ran = run_program(ZEPTOOL, arguments, dir.path());
        EXPECT_EQ(ran.status, 2) << says;
        EXPECT_EQ(ran.out, "") << says;
        EXPECT_EQ(ran.err.rfind(says, 0), 0u) << ran.err;
        EXPECT_EQ(ran.err.find('\n'), ran.err.size() - 1) << ran.err;
        EXPECT_TRUE(testing_support::names_in(dir.path()).empty()) << says;
    }
}

TEST(ZeptoolLink, SaysWhenALinkIsLongerThanProgramsKeep) {
    TempDir dir;
    // Text that packs poorly: letters drawn by a fixed generator
    std::minstd_rand draw(35);
    std::string text;
    for (int i = 0; i < 3000; ++i) text += static_cast<char>('A' + draw() % 26);
    write_text(dir / "long.txt", text);
    write_text(dir / "short.txt", "HI");
    const auto long_link = run_program(ZEPTOOL, {"link", "--text", "long.txt"}, dir.path());
    EXPECT_EQ(long_link.status, 0);
    EXPECT_GT(long_link.out.size(), 2000u);
    EXPECT_NE(long_link.err.find("characters long: some programs cut links longer than 2000"),
              std::string::npos)
        << long_link.err;
    const auto short_link = run_program(ZEPTOOL, {"link", "--text", "short.txt"}, dir.path());
    EXPECT_EQ(short_link.status, 0);
    EXPECT_EQ(short_link.err, "");
}

}  // namespace
