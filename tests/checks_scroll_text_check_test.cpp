// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// A typed scroll text: characters become the demo's bytes and come back the
// same, and each thing the demo would not show as meant is found at its
// place, in words.
#include "checks/scroll_text_check.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scroller/scroll_text.hpp"
#include "support/fixtures.hpp"

namespace {

std::vector<uint8_t> bytes_of(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(TypedText, FontCharactersBecomeTheirCodePageBytes) {
    // Given the font's own characters beside ASCII, when they are converted
    const checks::TypedText text = checks::scroll_text_from_utf8(
        "\xC3\x84"
        "A\xC3\x96\xC3\x85\xE2\x89\xA1\xC2\xB1\xE2\x89\x88z");
    // Then each is one byte of code page 437, from its own character
    EXPECT_EQ(text.bytes, (std::vector<uint8_t>{0x8E, 'A', 0x99, 0x8F, 0xF0, 0xF1, 0xF7, 'z'}));
    EXPECT_EQ(text.character_of_byte, (std::vector<size_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(text.unwritable.empty());
}

TEST(TypedText, CharactersOutsideTheCodePageAreLeftOutWhereTheyStand) {
    // Given an e with an acute accent and a broken UTF-8 byte among letters
    const checks::TypedText text = checks::scroll_text_from_utf8("HI\xC3\xA9Y\xFFQz");
    // Then the bytes skip them and the findings name their character positions
    EXPECT_EQ(text.bytes, bytes_of("HIYQz"));
    EXPECT_EQ(text.character_of_byte, (std::vector<size_t>{0, 1, 3, 5, 6}));
    ASSERT_EQ(text.unwritable.size(), 2u);
    EXPECT_EQ(text.unwritable[0].offset, 2u);
    EXPECT_EQ(text.unwritable[0].message,
              "'\xC3\xA9' is not in the demo's character set and is left out");
    EXPECT_EQ(text.unwritable[1].offset, 4u);
    EXPECT_EQ(text.unwritable[1].message,
              "a broken character is not in the demo's character set and is left out");
}

TEST(TypedText, TheBuiltInTextComesBackByteForByte) {
    // Given the built-in text shown in an editor, when it is read back
    const auto builtin = demo::builtin_scroll_text();
    const std::span<const uint8_t> bytes = builtin.first(builtin.size() - 1);
    const checks::TypedText text =
        checks::scroll_text_from_utf8(checks::scroll_text_as_utf8(bytes));
    // Then the bytes are the same
    EXPECT_EQ(text.bytes, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_TRUE(checks::check_scroll_text(text.bytes).empty());
}

TEST(TypedText, BytesWithoutRenderingComeBackTheSame) {
    // Given every byte value but NUL, shown and read back
    std::vector<uint8_t> all;
    for (int byte = 1; byte < 256; ++byte) all.push_back(static_cast<uint8_t>(byte));
    // Then each is the byte it was
    EXPECT_EQ(checks::scroll_text_from_utf8(checks::scroll_text_as_utf8(all)).bytes, all);
}

struct CheckCase {
    const char* what;
    std::string text;
    size_t offset;
    std::string message;
};

class TextCheck : public testing::TestWithParam<CheckCase> {};

TEST_P(TextCheck, FindsTheFaultAtItsPlace) {
    const CheckCase& c = GetParam();
    const auto findings = checks::check_scroll_text(bytes_of(c.text));
    ASSERT_EQ(findings.size(), 1u) << c.what;
    EXPECT_EQ(findings[0].offset, c.offset) << c.what;
    EXPECT_EQ(findings[0].message, c.message) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, TextCheck,
    testing::Values(
        CheckCase{"no final z", "HELLO", 5,
                  "the text must end with the letter z, which restarts the text"},
        CheckCase{"empty", "", 0, "the text must end with the letter z, which restarts the text"},
        CheckCase{"hash", "AB#Cz", 2, "'#' has no letter in the font and shows as a blank"},
        CheckCase{"line break", "HI\nYOUz", 2,
                  "a line break has no letter in the font and shows as a blank"},
        CheckCase{"high byte", "HI\xA7z", 2,
                  "byte A7h has no letter in the font and shows as a blank"},
        CheckCase{"lower case", "HELlOz", 3,
                  "'l' is no command letter and shows the font's glyph '-' (the font's letters are "
                  "the capitals)"},
        CheckCase{
            "NUL", std::string("HI\0THEREz", 9), 2,
            "a NUL byte ends the text here: the demo starts again from the first byte and never "
            "shows what follows"}),
    [](const testing::TestParamInfo<CheckCase>& info) {
        std::string name = info.param.what;
        for (char& c : name) c = c == ' ' ? '_' : c;
        return name;
    });

TEST(TextCheck, CommandLettersDigitsAndTheFontsSignsAreClean) {
    EXPECT_TRUE(
        checks::check_scroll_text(bytes_of("HI 2026! a b c d f g (OK?) +-*/:'\".,z")).empty());
}

struct LengthCase {
    size_t length;
    std::vector<checks::Finding> findings;
};

TEST(TextCheck, TakesTextsUpToTheLastPlaceTheReaderReachesAndRefusesLongerOnes) {
    const std::string too_long(testing_support::TEXT_TOO_LONG);
    const LengthCase cases[] = {
        {32767, {}},
        {32768, {}},
        {32769, {{32768, too_long}}},
        {70000, {{32768, too_long}}},
    };
    for (const LengthCase& c : cases) {
        const auto findings =
            checks::check_scroll_text(testing_support::long_scroll_text(c.length));
        ASSERT_EQ(findings.size(), c.findings.size()) << c.length;
        for (size_t i = 0; i < findings.size(); ++i) {
            EXPECT_EQ(findings[i].offset, c.findings[i].offset) << c.length;
            EXPECT_EQ(findings[i].message, c.findings[i].message) << c.length;
        }
    }
}

TEST(TextCheck, ATooLongTextIsRefusedWhateverItEndsWithAndItsBytesLookedAtUpToTheLimit) {
    // Given a text past the limit with a '#' on each side of it and no z
    std::vector<uint8_t> text(32800, 'A');
    text[32767] = '#';
    text[32768] = '#';
    const auto findings = checks::check_scroll_text(text);
    // Then the '#' the reader reaches is found, and the length, not the end
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].offset, 32767u);
    EXPECT_EQ(findings[1].offset, 32768u);
    EXPECT_EQ(findings[1].message, testing_support::TEXT_TOO_LONG);
}

struct FileCase {
    const char* what;
    testing_support::Bytes file;
    std::string report;  // after the file's name
};

TEST(TextFileCheck, ReportsATextFileWithOrWithoutItsNulAsTheLoadersJudgeIt) {
    const auto text = testing_support::long_scroll_text;
    const auto with_nul = [](testing_support::Bytes bytes) {
        bytes.push_back(0);
        return bytes;
    };
    const std::string too_long =
        ": byte 32768: " + std::string(testing_support::TEXT_TOO_LONG) + "\n";
    const std::string without_z =
        ": byte 0: " + std::string(testing_support::TEXT_WITHOUT_Z) + "\n";
    const FileCase cases[] = {
        {"only z", {'z'}, ": 1 byte, a scroll text: ok\n"},
        {"only z and its NUL", {'z', 0}, ": 1 byte, a scroll text: ok\n"},
        {"32768", text(32768), ": 32768 bytes, a scroll text: ok\n"},
        {"32768 and its NUL", with_nul(text(32768)), ": 32768 bytes, a scroll text: ok\n"},
        {"32769", text(32769), too_long},
        {"32769 and its NUL", with_nul(text(32769)), too_long},
        {"empty", {}, without_z},
        {"only a NUL", {0}, without_z},
    };
    testing_support::TempDir dir;
    for (const FileCase& c : cases) {
        testing_support::write_file(dir / "text", c.file);
        const checks::TextFileReport report = checks::check_scroll_text_file(dir / "text");
        EXPECT_EQ(report.text, (dir / "text").string() + c.report) << c.what;
        EXPECT_EQ(report.findings, c.report.find(": ok") == std::string::npos ? 1u : 0u) << c.what;
    }
}

TEST(TextFileCheck, AHugeFileIsJudgedFromItsStartAlone) {
    // Given a 4 GiB file (sparse) that starts with a text of the longest length
    testing_support::TempDir dir;
    testing_support::write_sparse_file(dir / "huge", testing_support::long_scroll_text(32768),
                                       uintmax_t{1} << 32);
    // Then it is too long, found at the first byte the reader never reaches
    EXPECT_EQ(checks::check_scroll_text_file(dir / "huge").text,
              (dir / "huge").string() +
                  ": byte 32768: " + std::string(testing_support::TEXT_TOO_LONG) + "\n");
    // And an endless device ends its report as well
    const checks::TextFileReport endless = checks::check_scroll_text_file("/dev/zero");
    const std::string last_line =
        "/dev/zero: byte 32768: " + std::string(testing_support::TEXT_TOO_LONG) + "\n";
    ASSERT_GE(endless.text.size(), last_line.size());
    EXPECT_EQ(endless.text.substr(endless.text.size() - last_line.size()), last_line);
}

}  // namespace
