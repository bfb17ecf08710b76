// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// zeptool's data commands end to end, in process: what each writes, that a
// failure is one line naming the file with a non-zero status and leaves no
// file behind, and that the font sheet shows what the demo's renderer draws.
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "checks/font_source.hpp"
#include "checks/logo_codec.hpp"
#include "checks/rotation_file.hpp"
#include "driver/font_files.hpp"
#include "errors/errors.hpp"
#include "pc/graphics.hpp"
#include "pc/machine.hpp"
#include "planar/primitives.hpp"
#include "scroller/glyph.hpp"
#include "scroller/scroll_text.hpp"
#include "scroller/scroller.hpp"
#include "support/demo_under_test.hpp"
#include "support/fixtures.hpp"
#include "tools/default_data.hpp"
#include "tools/font_sheet.hpp"
#include "tools/png_io.hpp"
#include "zeptool/commands.hpp"

namespace {

using testing_support::the_demo;

using testing_support::Bytes;
using testing_support::names_in;
using testing_support::TempDir;

// What a caller learns from one in-process run. The defaults stand for success, and the message
// stays empty when a command returns normally, even with a non-zero status: check with findings
// gives 1 and no message, because its report goes to stdout.
struct Outcome {
    int status = 0;
    std::string message;  // the failure's one line, or the help text
};

// Runs one command line through the real command definitions without starting a process. CLI11
// runs the chosen subcommand's callback inside parse(), so usage errors, help requests and the
// commands' own failures all come out of that one call as exceptions, and each is turned into a
// status and a message here.
Outcome zeptool(const std::vector<std::string>& arguments) {
    CLI::App app{"zeptool"};
    app.require_subcommand(1);
    // Passed to the commands before parsing and read back after it, so a command can report a
    // non-zero status without throwing. It has to outlive parse().
    int command_status = 0;
    zeptool::add_tool_commands(app, command_status);
    // The first word takes the place of argv[0]. CLI11 takes the program name in its usage line
    // from there, since the string given to the App constructor is only its description.
    std::vector<std::string> words{"zeptool"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers go straight into the strings of words, so words must not grow or change after
    // this loop: a reallocation would leave argv dangling.
    for (auto& word : words) argv.push_back(word.data());
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ParseError& error) {
        // CLI11 would print to the console by default; with these streams the help text can be
        // returned to the test instead.
        std::ostringstream out;
        std::ostringstream err;
        // exit() gives 0 for a help request and one of CLI11's own codes for a usage error. All
        // the non-zero codes are folded into 2, and the message is then the help text or the
        // error's single description.
        const int status = app.exit(error, out, err);
        return {status == 0 ? 0 : 2, status == 0 ? out.str() : error.what()};
    } catch (const errors::Failure& failure) {
        // A Failure carries its own status, while the two kinds of error below get a fixed one
        // each.
        return {failure.status, failure.what()};
    } catch (const errors::InputError& error) {
        return {errors::STATUS_BAD_INPUT, error.what()};
    } catch (const errors::OutputError& error) {
        return {errors::STATUS_FAILED, error.what()};
    }
    // Reached when nothing was thrown. Whatever the command printed went to the real stdout, which
    // is why tests that need a report capture stdout around the call.
    return {command_status, ""};
}

std::string path_text(const std::filesystem::path& path) {
    return path.string();
}

TEST(DataCommand, WritesTheDefaultSetThatTheBuildMakesAndCheckPasses) {
    // When the default set is written into a new directory
    TempDir dir;
    // This directory does not exist yet, so the command has to create it as well as fill it.
    const auto target = dir / "set";
    ASSERT_EQ(zeptool({"data", "-o", path_text(target)}).status, 0);
    // Then it holds just the six files, and check finds nothing
    EXPECT_EQ(names_in(target), (std::vector<std::string>{"ZEP.QX1", "ZEP.QX2", "ZEP.QX3",
                                                          "ZEP.QX4", "ZEP.QX5", "ZEP.QX6"}));
    testing::internal::CaptureStdout();
    const Outcome check = zeptool({"check", path_text(target)});
    const std::string report = testing::internal::GetCapturedStdout();
    EXPECT_EQ(check.status, 0) << report;
    EXPECT_NE(report.find("The data set is clean."), std::string::npos) << report;
    // And the files are those the build put into build/data
    const auto built = std::filesystem::path(ZEP_BINARY_DIR) / "data";
    for (const auto& name : names_in(target)) {
        // A file that the build directory lacks is passed over, so the test can also run where
        // build/data has not been made.
        if (std::filesystem::exists(built / name)) {
            EXPECT_EQ(testing_support::read_file(target / name),
                      testing_support::read_file(built / name))
                << name;
        }
    }
}

TEST(CheckCommand, ChecksAScrollTextAsTheEditorDoes) {
    TempDir dir;
    ASSERT_EQ(zeptool({"data", "-o", path_text(dir.path())}).status, 0);
    struct Case {
        const char* text;
        int status;
        const char* line;
    };
    // The last two cases use the same text, because it has two findings and each is looked for on
    // its own. Positions count from 0: in HI#THERE the '#' is byte 2, and the missing z is
    // reported at byte 8, one past the last of its eight letters.
    for (const Case& c : {
             Case{"HI THEREz", 0, "hi.txt: 9 bytes, a scroll text: ok\n"},
             Case{"HI#THERE", 1,
                  "hi.txt: byte 2: '#' has no letter in the font and shows as a blank\n"},
             Case{"HI#THERE", 1,
                  "hi.txt: byte 8: the text must end with the letter z, which restarts the text\n"},
         }) {
        // strlen leaves the terminating NUL out of the file, so the first text is the 9 bytes that
        // the expected line names.
        testing_support::write_file(dir / "hi.txt",
                                    files::Bytes(c.text, c.text + std::strlen(c.text)));
        testing::internal::CaptureStdout();
        const Outcome checked =
            zeptool({"check", path_text(dir.path()), "--text", path_text(dir / "hi.txt")});
        const std::string report = testing::internal::GetCapturedStdout();
        EXPECT_EQ(checked.status, c.status) << report;
        EXPECT_NE(report.find(std::string(c.line)), std::string::npos) << report;
    }
}

TEST(CheckCommand, ExitsWithOneForFindingsAndFailsOnANonDirectory) {
    TempDir dir;
    ASSERT_EQ(zeptool({"data", "-o", path_text(dir.path())}).status, 0);
    // Overwrites one file of a good set with 100 bytes. The finding's position, byte 100, is the
    // end of that file, and the count of exactly one finding shows that the other five files still
    // pass.
    testing_support::write_file(dir / "ZEP.QX6", files::Bytes(100, 0x20));
    testing::internal::CaptureStdout();
    const Outcome broken = zeptool({"check", path_text(dir.path())});
    const std::string report = testing::internal::GetCapturedStdout();
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(report.find("ZEP.QX6: byte 100: the file ends in plane 3"), std::string::npos)
        << report;
    EXPECT_NE(report.find("1 finding.\n"), std::string::npos) << report;

    // A path that cannot be checked at all is a failure with status 2 and a message, kept apart
    // from the status 1 of a check that ran and found something.
    const Outcome missing = zeptool({"check", path_text(dir / "nowhere")});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.message, path_text(dir / "nowhere") + ": not a directory");
}

TEST(FontBuildCommand, CompilesASourceAndRefusesABadOneLeavingNothingBehind) {
    // Given a good source, when it is built, then the file is its compiled form
    TempDir dir;
    const auto source = tools::embedded::font_source();
    testing_support::write_file(dir / "good.zft", files::Bytes(source.begin(), source.end()));
    ASSERT_EQ(
        zeptool({"font", "build", path_text(dir / "good.zft"), "-o", path_text(dir / "ZEP.QX1")})
            .status,
        0);
    // Kept beyond this comparison: the failed build below writes to the same path, and the file
    // must still equal these bytes afterwards.
    const files::Bytes built = testing_support::read_file(dir / "ZEP.QX1");
    EXPECT_EQ(built, tools::default_font_file());

    // Given a source with a glyph over the limit, when it is built over the
    // existing file
    testing_support::write_file(
        dir / "bad.zft", files::Bytes{'g', 'l', 'y', 'p', 'h', ' ', 'A', '\n', 'l', 'i', 'n', 'e',
                                      's', ' ', '0', '-', '1', '\n'});
    const Outcome failed =
        zeptool({"font", "build", path_text(dir / "bad.zft"), "-o", path_text(dir / "ZEP.QX1")});
    // Then it fails with one line naming the source line and the problem
    EXPECT_EQ(failed.status, 2);
    EXPECT_EQ(failed.message,
              path_text(dir / "bad.zft") +
                  ":2: segment 0-1 of glyph 'A' uses point 0, but it has no points");
    // And the old file is untouched, with no temporary file left
    EXPECT_EQ(testing_support::read_file(dir / "ZEP.QX1"), built);
    // The whole directory is compared, so a leftover file of whatever name would show.
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"ZEP.QX1", "bad.zft", "good.zft"}));
}

TEST(SineCommand, WritesRoundedSinesAndCosines) {
    TempDir dir;
    ASSERT_EQ(zeptool({"sine", "-o", path_text(dir / "ZEP.QX2")}).status, 0);
    const files::Bytes table = testing_support::read_file(dir / "ZEP.QX2");
    // Four leading bytes, then 360 degrees of two 16-bit words each: 4 + 360 * 4 = 1444.
    ASSERT_EQ(table.size(), 1444u);
    const files::Bytes expected = testing_support::rotation_file();
    // The four leading bytes are left out of the comparison; only the sines and cosines are held
    // to the expected table.
    EXPECT_TRUE(std::equal(table.begin() + 4, table.end(), expected.begin() + 4));
    // Reads one word of the table: half 0 is the sine and half 1 the cosine, both scaled by 1000.
    // The sine of 30 degrees, for example, stands at 4 + 4 * 30 = byte 124.
    const auto word = [&table](int degrees, int half) {
        const size_t at = 4 + 4 * static_cast<size_t>(degrees) + 2 * static_cast<size_t>(half);
        // Words are stored low byte first, and the cast to int16_t brings back the sign: the bytes
        // 0C FE make 0xFE0C, which is -500, the sine of 210 degrees.
        return static_cast<int16_t>(table[at] | (table[at + 1] << 8));
    };
    EXPECT_EQ(word(0, 1), 1000);
    EXPECT_EQ(word(30, 0), 500);
    EXPECT_EQ(word(45, 0), 707);
    EXPECT_EQ(word(90, 0), 1000);
    EXPECT_EQ(word(90, 1), 0);
    EXPECT_EQ(word(210, 0), -500);
    // The exact value is about -17.45, so this tells rounding to the nearest from rounding down,
    // which would give -18.
    EXPECT_EQ(word(359, 0), -17);
}

// A picture that differs from frame to frame, so that frames mixed up or shifted in a round trip
// would not compare equal. Stripes are 3 + frame pixels wide and move on one colour per row; the
// remainder keeps colours within 0 to 15. The first pixel of row 1 (i = 320) is (106 + 1) % 16 =
// 11 in frame 0 and (80 + 1) % 16 = 1 in frame 1.
pc::Picture striped_picture(int frame) {
    pc::Picture picture{};
    for (size_t i = 0; i < picture.size(); ++i) {
        picture[i] = static_cast<uint8_t>((i / (3 + static_cast<size_t>(frame)) + i / 320) % 16);
    }
    return picture;
}

TEST(LogoCommands, EncodeThenDecodeGivesThePicturesBack) {
    // Given four pictures as PNGs
    TempDir dir;
    std::vector<std::string> encode{"logo", "encode"};
    for (int frame = 0; frame < 4; ++frame) {
        const auto path = dir / ("in" + std::to_string(frame) + ".png");
        testing_support::write_file(path, tools::encode_picture_png(striped_picture(frame)));
        encode.push_back(path_text(path));
    }
    // When they are encoded and decoded again
    encode.insert(encode.end(), {"-o", path_text(dir / "set")});
    ASSERT_EQ(zeptool(encode).status, 0);
    // The output path of decode is a prefix: the frame number and ".png" are added to it, giving
    // out0.png to out3.png.
    ASSERT_EQ(
        zeptool({"logo", "decode", path_text(dir / "set"), "-o", path_text(dir / "out")}).status,
        0);
    // Then every frame comes back as it was
    for (int frame = 0; frame < 4; ++frame) {
        const auto name = "out" + std::to_string(frame) + ".png";
        const auto image = tools::read_png(dir / name);
        EXPECT_EQ(checks::picture_from_image(image, false, name), striped_picture(frame)) << name;
    }
}

TEST(LogoCommands, ABadFrameStopsTheWholeEncode) {
    // Given four frames of which the third is not a 320x200 picture
    TempDir dir;
    std::vector<std::string> encode{"logo", "encode"};
    for (int frame = 0; frame < 4; ++frame) {
        const auto path = dir / ("in" + std::to_string(frame) + ".png");
        // A valid PNG of the wrong size, 16 pixels for 4x4, so the size check is what has to
        // refuse it. Two good frames come before it, so an encoder that wrote its output while
        // still reading would already have left something behind.
        const files::Bytes png = frame == 2 ? tools::encode_indexed_png(4, 4, files::Bytes(16, 3))
                                            : tools::encode_picture_png(striped_picture(frame));
        testing_support::write_file(path, png);
        encode.push_back(path_text(path));
    }
    encode.insert(encode.end(), {"-o", path_text(dir / "set")});
    // When they are encoded, then the failure names that picture, and no
    // logo file is written at all
    const Outcome failed = zeptool(encode);
    EXPECT_EQ(failed.status, 2);
    EXPECT_EQ(failed.message,
              path_text(dir / "in2.png") + ": the picture is 4x4, a logo frame is 320x200");
    EXPECT_FALSE(std::filesystem::exists(dir / "set"));
}

TEST(Commands, AnOutputThatCannotBeWrittenIsOneLineWithStatusOne) {
    // Given an output path below a regular file
    TempDir dir;
    // A regular file in the place of a directory makes the write fail whatever permissions the
    // test runs with.
    testing_support::write_file(dir / "plain", files::Bytes{1});
    const Outcome failed = zeptool({"sine", "-o", path_text(dir / "plain" / "ZEP.QX2")});
    EXPECT_EQ(failed.status, 1);
    // rfind with position 0 matches only at the start, so this asks for the path as a prefix and
    // leaves the wording of the reason open.
    EXPECT_EQ(failed.message.rfind(path_text(dir / "plain" / "ZEP.QX2") + ": ", 0), 0u)
        << failed.message;
    EXPECT_EQ(failed.message.find('\n'), std::string::npos);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"plain"});
}

// The groups font and logo are in the list on their own too: CLI11 answers --help before it asks
// for missing subcommands or required options.
TEST(Commands, EveryOneHasHelp) {
    for (const auto& command : std::vector<std::vector<std::string>>{{"font", "build"},
                                                                     {"font", "sheet"},
                                                                     {"logo", "encode"},
                                                                     {"logo", "decode"},
                                                                     {"logo", "generate"},
                                                                     {"sine"},
                                                                     {"check"},
                                                                     {"text"},
                                                                     {"data"},
                                                                     {"font"},
                                                                     {"logo"}}) {
        std::vector<std::string> arguments = command;
        arguments.push_back("--help");
        const Outcome outcome = zeptool(arguments);
        EXPECT_EQ(outcome.status, 0) << command.back();
        // Only the first word is looked for, since the usage line of a nested command goes on with
        // the rest of its name.
        EXPECT_NE(outcome.message.find("Usage: zeptool " + command.front()), std::string::npos)
            << outcome.message;
    }
}

TEST(TextCommand, ListsTheBuiltInTextWithItsCommandsOrGivesItsRawBytes) {
    testing::internal::CaptureStdout();
    ASSERT_EQ(zeptool({"text"}).status, 0);
    const std::string listing = testing::internal::GetCapturedStdout();
    // The opening's first pause and fly-off stand at bytes 57 and 58, the
    // restart at the last byte; each line starts with its first position.
    EXPECT_NE(listing.find("{57:a pause}{58:d fly off}|\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("{4483:z restart}|\n"), std::string::npos);
    // Positions are padded to five columns. The second line starts at 59 because the fly-off at
    // byte 58 ends the first one.
    EXPECT_NE(listing.find("\n    0 |     "), std::string::npos);
    EXPECT_NE(listing.find("\n   59 |"), std::string::npos);

    testing::internal::CaptureStdout();
    ASSERT_EQ(zeptool({"text", "--raw"}).status, 0);
    const std::string raw = testing::internal::GetCapturedStdout();
    const auto text = demo::builtin_scroll_text();
    // The last element of the built-in array is not part of the raw output.
    EXPECT_EQ(raw, std::string(text.begin(), text.end() - 1));
}

// The demo's own drawing of one glyph, as colours around its origin.
uint8_t drawn_pixel(int x, int y) {
    // A row is 320 / 8 = 40 bytes in each plane, and the leftmost pixel of a byte is its top bit.
    // Pixel (100, 100) is at offset 100 * 40 + 12 = 4012, in bit 7 - 4 = 3.
    const auto offset = static_cast<uint16_t>(y * 40 + x / 8);
    uint8_t colour = 0;
    for (int plane = 0; plane < 4; ++plane) {
        // Each plane holds one bit of the colour, plane 0 the lowest, so the four bits are put
        // together in plane order.
        colour |= static_cast<uint8_t>(
            ((the_demo().machine.adapter.plane_byte(plane, offset) >> (7 - x % 8)) & 1) << plane);
    }
    return colour;
}

TEST(FontSheet, ShowsExactlyWhatTheDemosRendererDraws) {
    // Given the default font drawn as a sheet with a tilt of 20
    const files::Bytes font = tools::default_font_file();
    tools::SheetOptions options;
    // Must equal the angle given to draw_glyph below, or the tilted boxes would be compared with
    // another picture.
    options.tilt = 20;
    const tools::SheetPicture sheet = tools::draw_font_sheet(font, options);
    // When each glyph is drawn by draw_glyph on a page of our own
    TempDir dir;
    testing_support::write_file(dir / "ZEP.QX1", font);
    testing_support::write_file(dir / "ZEP.QX2", checks::rotation_file_bytes());
    // the_demo() is shared by everything in this program that uses it, so the state this test
    // depends on is set up from here on: directory, video mode, font, rotation table, row offsets
    // and segment.
    testing_support::fresh_demo();
    the_demo().machine.set_directory(dir.path());
    pc::graphics::set_video_mode(the_demo().machine, pc::graphics::MODE_16_COLOUR_320X200);
    ASSERT_TRUE(the_demo().load_font());
    ASSERT_TRUE(the_demo().load_rotation_table());
    for (int y = 0; y < 200; ++y)
        the_demo().row_table[static_cast<size_t>(y)] = static_cast<uint16_t>(y * 40);
    // The start of the adapter's graphics memory. Together with the row offsets just filled in, it
    // puts the page at offset 0, where drawn_pixel reads it.
    the_demo().set_video_segment(0xA000);
    the_demo().wave_amplitude = 100;
    constexpr int HALF = tools::SHEET_BOX_SIZE / 2;
    for (int glyph = 0; glyph < 64; ++glyph) {
        for (const bool tilted : {false, true}) {
            // Without this, pixels of the glyph drawn before would be counted with the next one.
            pc::graphics::clear_screen(the_demo().machine);
            the_demo().draw_glyph(static_cast<int16_t>(glyph), 100, 100, tilted ? 20 : 0);
            // Then the sheet's box holds the letter colour exactly where the
            // renderer put it
            const tools::SheetBox box = tools::sheet_box(glyph, tilted);
            int letter_pixels = 0;
            int mismatches = 0;
            // The ranges take in -HALF but not HALF, so a box of even size is covered once,
            // without reaching into its neighbour.
            for (int dy = -HALF; dy < HALF; ++dy) {
                for (int dx = -HALF; dx < HALF; ++dx) {
                    const bool drawn = drawn_pixel(100 + dx, 100 + dy) == demo::LETTER_COLOUR;
                    // The box position is its top left corner, so adding HALF gives its centre,
                    // which matches the glyph's origin at (100, 100) on the page. The sheet is
                    // stored row by row.
                    const size_t at =
                        static_cast<size_t>((box.y + HALF + dy) * sheet.width + box.x + HALF + dx);
                    // Both sides are reduced to "letter colour or not", so other colours within a
                    // box of the sheet do not count as drawn pixels.
                    const bool shown = sheet.pixels[at] == demo::LETTER_COLOUR;
                    letter_pixels += drawn ? 1 : 0;
                    mismatches += drawn != shown ? 1 : 0;
                }
            }
            EXPECT_EQ(mismatches, 0) << "glyph " << glyph << (tilted ? " tilted" : "");
            // Glyph 0 is the one blank glyph. Asking for pixels in the other 63 keeps the
            // comparison above from passing on two empty pictures.
            EXPECT_EQ(letter_pixels == 0, glyph == 0) << "glyph " << glyph;
        }
    }
}

TEST(FontSheetCommand, WritesAScaledPngOfTheSheet) {
    TempDir dir;
    ASSERT_EQ(zeptool({"font", "sheet", "--scale", "3", "-o", path_text(dir / "sheet.png")}).status,
              0);
    // The sheet is drawn here with default options and unscaled, so the command's picture must be
    // exactly three times as wide and as high.
    const tools::SheetPicture sheet = tools::draw_font_sheet(tools::default_font_file(), {});
    const checks::RgbImage image = tools::read_png(dir / "sheet.png");
    EXPECT_EQ(image.width, 3 * sheet.width);
    EXPECT_EQ(image.height, 3 * sheet.height);
    // A compiled ZEP.QX1 that ends early still draws (its lost glyphs blank).
    const files::Bytes font = tools::default_font_file();
    // The first 300 bytes of the font. For this cut file only the command's success is checked,
    // not the picture.
    testing_support::write_file(dir / "short.qx1", files::Bytes(font.begin(), font.begin() + 300));
    EXPECT_EQ(
        zeptool({"font", "sheet", path_text(dir / "short.qx1"), "-o", path_text(dir / "s.png")})
            .status,
        0);
}

}  // namespace
