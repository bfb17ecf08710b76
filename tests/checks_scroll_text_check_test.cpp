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

TEST(TextCheck, FindsTheBytesTheReaderNeverReaches) {
    // Given a text one byte longer than the reader's 16-bit place reaches
    std::vector<uint8_t> text(checks::READABLE_TEXT_BYTES, 'A');
    text.push_back('z');
    const auto findings = checks::check_scroll_text(text);
    // Then the finding is at the first byte never read, and the z counts as there
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].offset, checks::READABLE_TEXT_BYTES);
    EXPECT_EQ(
        findings[0].message,
        "the demo reads no more than the first 32768 bytes of a text (its place in the text is "
        "16 bits): the 1 from here on are never shown");
}

}  // namespace
