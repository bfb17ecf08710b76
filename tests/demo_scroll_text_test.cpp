// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The scroll text reader (byte to glyph, command letters, restart) and the
// form of the built-in text: its length, character set, the places of its
// command letters and the spacing that centres standing words in the row.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "scroller/scroll_text.hpp"
#include "scroller/scroller.hpp"
#include "support/demo_under_test.hpp"

namespace {

using testing_support::the_demo;

using Text = std::vector<uint8_t>;

Text text_of(std::string_view s) {
    Text text(s.begin(), s.end());
    text.push_back(0);
    return text;
}

// Puts the reader and the scroller back to their start and shows `text`.
class ReaderTest : public ::testing::Test {
  protected:
    void show(std::string_view s) {
        text_ = text_of(s);
        testing_support::fresh_demo();
        the_demo().init_letter_slots();
        the_demo().set_scroll_text(text_.data());
    }
    // No demo is left reading this test's text.
    void TearDown() override { testing_support::fresh_demo(); }
    static demo::LetterSlot& slot(int i) { return the_demo().letter_slots[static_cast<size_t>(i)]; }

  private:
    Text text_;
};

// --- Byte to glyph -----------------------------------------------------------

struct ByteGlyph {
    uint8_t byte;
    int16_t glyph;
};

TEST(GlyphForByte, FollowsTheFontOrderForEveryCharacterOfTheTable) {
    const std::vector<ByteGlyph> cases{
        {' ', 0},
        {'A', 1},
        {'M', 13},
        {'Z', 26},
        {0x8E, 27},
        {0x99, 28},
        {0x8F, 29},
        {'.', 30},
        {',', 31},
        {'!', 32},
        {'0', 33},
        {'5', 38},
        {'9', 42},
        {'+', 43},
        {'-', 44},
        {'?', 45},
        {'/', 46},
        {'*', 47},
        {0xF1, 48},
        {0xF7, 49},
        {0xF0, 50},
        {'\'', 51},
        {':', 52},
        {'(', 53},
        {')', 54},
        {'"', 55},
        // The default rule: code minus 64, for every byte that has no row of its own.
        {'@', 0},
        {'[', 27},
        {'\\', 28},
        {']', 29},
        {'^', 30},
        {'_', 31},
        {'`', 32},
        {'e', 37},
        {'h', 40},
        {'x', 56},
        {'y', 57},
        {'{', 59},
        {0x7F, 63},
    };
    for (const ByteGlyph& c : cases) {
        EXPECT_EQ(demo::glyph_for_byte(c.byte), c.glyph) << "byte " << int{c.byte};
    }
}

TEST(GlyphForByte, GivesTheBlankForBytesOutsideTheFont) {
    // Their code minus 64 would lie before glyph 0 or after glyph 63.
    for (const int byte :
         std::initializer_list<int>{0x00, 0x01, 0x1F, '#',  '$',  '%',  '&',  ';',  '<',  '=',
                                    '>',  0x80, 0x8D, 0x90, 0x98, 0xEF, 0xF2, 0xF6, 0xF8, 0xFF}) {
        EXPECT_EQ(demo::glyph_for_byte(static_cast<uint8_t>(byte)), 0) << "byte " << byte;
    }
}

// --- fetch_character ---------------------------------------------------------

TEST_F(ReaderTest, GlyphBytesSetTheSlotAndAdvanceTheIndex) {
    show("Q7e?z");
    for (const int16_t expected : {17, 40, 37, 45}) {
        EXPECT_FALSE(the_demo().fetch_character(6));
        EXPECT_EQ(slot(6).glyph, expected);
    }
    EXPECT_EQ(the_demo().text_index, 4);
    EXPECT_EQ(slot(5).glyph, 0) << "only the named slot changes";
}

struct CommandCase {
    const char* name;
    char letter;
    int16_t amplitude_before;
    int16_t pause_after;
    int16_t ramp_after;
    int16_t amplitude_after;
};

class CommandLetter : public ReaderTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandLetter, ChangesTheStateButNoGlyph) {
    // Given a text with the command between K and W, K already read
    const CommandCase& c = GetParam();
    show(std::string("K") + c.letter + "Wz");
    the_demo().wave_amplitude = c.amplitude_before;
    ASSERT_FALSE(the_demo().fetch_character(3));
    ASSERT_EQ(slot(3).glyph, 11);
    // When the command is read
    EXPECT_TRUE(the_demo().fetch_character(3));
    // Then it sets its state and leaves the slot as it was
    EXPECT_EQ(slot(3).glyph, 11) << "a command takes no place in the row";
    EXPECT_EQ(the_demo().pause_count, c.pause_after);
    EXPECT_EQ(the_demo().ramp_step, c.ramp_after);
    EXPECT_EQ(the_demo().wave_amplitude, c.amplitude_after);
    EXPECT_EQ(the_demo().text_index, 2);
    // And the same slot reads the next byte
    EXPECT_FALSE(the_demo().fetch_character(3));
    EXPECT_EQ(slot(3).glyph, 23);
}

INSTANTIATE_TEST_SUITE_P(Letters, CommandLetter,
                         ::testing::Values(CommandCase{"a_pause", 'a', 62, 999, 0, 62},
                                           CommandCase{"b_ramp_down", 'b', 62, 0, -1, 62},
                                           CommandCase{"c_ramp_up", 'c', 62, 0, 1, 62},
                                           CommandCase{"f_flat", 'f', 62, 0, 0, 0},
                                           CommandCase{"g_full", 'g', 62, 0, 0, 100}),
                         [](const ::testing::TestParamInfo<CommandCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ReaderTest, ZShowsOneBlankAndRestartsTheText) {
    show("RSz");
    the_demo().fetch_character(0);
    the_demo().fetch_character(1);
    EXPECT_FALSE(the_demo().fetch_character(2));
    EXPECT_EQ(slot(2).glyph, 0);
    EXPECT_EQ(the_demo().text_index, 0);
    the_demo().fetch_character(3);
    EXPECT_EQ(slot(3).glyph, 18) << "the byte read after z is the text's first";
}

TEST_F(ReaderTest, ATextWithoutZRestartsAtItsEndInsteadOfReadingBeyond) {
    show("RS");
    the_demo().fetch_character(0);
    the_demo().fetch_character(1);
    slot(2).glyph = 9;
    EXPECT_FALSE(the_demo().fetch_character(2));
    EXPECT_EQ(slot(2).glyph, 0) << "the end shows as a blank, like z";
    EXPECT_EQ(the_demo().text_index, 0);
    the_demo().fetch_character(3);
    EXPECT_EQ(slot(3).glyph, 18);
}

TEST_F(ReaderTest, ReturningToTheBuiltInTextStartsItFromItsFirstByte) {
    show("RSz");
    the_demo().fetch_character(0);
    the_demo().set_scroll_text(nullptr);
    EXPECT_EQ(the_demo().scroll_text, demo::builtin_scroll_text().data());
    EXPECT_EQ(the_demo().text_index, 0);
}

// --- The built-in text -------------------------------------------------------

constexpr size_t TEXT_LENGTH = 4484;

std::string builtin() {
    const std::span<const uint8_t> text = demo::builtin_scroll_text();
    return std::string(text.begin(), text.end());
}

bool is_command(char c) {
    return c >= 'a' && c <= 'z';
}

TEST(BuiltinText, Is4484BytesEndedByZAndItsNul) {
    const std::string text = builtin();
    ASSERT_EQ(text.size(), TEXT_LENGTH + 1);
    EXPECT_EQ(text[TEXT_LENGTH], '\0');
    EXPECT_EQ(text.find('\0'), TEXT_LENGTH) << "no NUL inside the text";
    EXPECT_EQ(text[TEXT_LENGTH - 1], 'z');
    EXPECT_EQ(the_demo().scroll_text, demo::builtin_scroll_text().data());
}

TEST(BuiltinText, HoldsCapitalsDigitsItsPunctuationAndTheThreeNordicLetters) {
    const std::string text = builtin().substr(0, TEXT_LENGTH);
    const std::string glyph_chars = " !'()*+,-./:?0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ\x8E\x8F\x99";
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        EXPECT_TRUE(glyph_chars.find(c) != std::string::npos || is_command(c))
            << "byte " << int{static_cast<uint8_t>(c)} << " at " << i;
    }
    for (const char c : glyph_chars) {
        EXPECT_NE(text.find(c), std::string::npos)
            << "byte " << int{static_cast<uint8_t>(c)} << " never occurs";
    }
    // Every byte that is not a command has a glyph of its own.
    for (const char c : text) {
        if (!is_command(c) && c != ' ') {
            EXPECT_NE(demo::glyph_for_byte(static_cast<uint8_t>(c)), 0);
        }
    }
}

TEST(BuiltinText, HasItsCommandLettersExactlyInTheirPlaces) {
    const std::vector<std::pair<size_t, char>> expected{
        {57, 'a'},   {58, 'd'},   {70, 'a'},   {71, 'd'},   {188, 'f'},  {200, 'c'},
        {201, 'd'},  {253, 'f'},  {265, 'c'},  {266, 'd'},  {346, 'f'},  {358, 'c'},
        {359, 'd'},  {408, 'f'},  {420, 'c'},  {421, 'd'},  {924, 'd'},  {940, 'd'},
        {1862, 'b'}, {1863, 'c'}, {4139, 'a'}, {4140, 'd'}, {4483, 'z'},
    };
    const std::string text = builtin();
    std::vector<std::pair<size_t, char>> found;
    for (size_t i = 0; i < text.size(); ++i) {
        if (is_command(text[i])) found.emplace_back(i, text[i]);
    }
    EXPECT_EQ(found, expected);
    // So: a 3, b 1, c 5, d 9, f 4, z 1 and never g.
    EXPECT_EQ(std::count(text.begin(), text.end(), 'd'), 9);
    EXPECT_EQ(text.find('g'), std::string::npos);
}

TEST(BuiltinText, OpensWithFiveSpacesAndEndsWithTenStopsTenSpacesAndZ) {
    const std::string text = builtin().substr(0, TEXT_LENGTH);
    EXPECT_EQ(text.substr(0, 5), "     ");
    EXPECT_NE(text[5], ' ');
    EXPECT_EQ(text.substr(TEXT_LENGTH - 21), "..........          z");
    EXPECT_NE(text[TEXT_LENGTH - 22], '.');
}

// The ten bytes before `at`: spaces, one word, spaces, the word in the middle.
void expect_centred_word(const std::string& text, size_t at) {
    SCOPED_TRACE("before byte " + std::to_string(at));
    const std::string row = text.substr(at - 10, 10);
    const size_t first = row.find_first_not_of(' ');
    const size_t last = row.find_last_not_of(' ');
    ASSERT_NE(first, std::string::npos) << "'" << row << "'";
    const size_t left = first;
    const size_t right = 9 - last;
    EXPECT_GE(left, 1U) << "'" << row << "'";
    EXPECT_GE(right, 1U) << "'" << row << "'";
    EXPECT_LE(left > right ? left - right : right - left, 1U) << "'" << row << "'";
    EXPECT_EQ(row.substr(first, last - first + 1).find(' '), std::string::npos)
        << "one word: '" << row << "'";
}

TEST(BuiltinText, CentresTheWordsThatStandStillInTheRow) {
    const std::string text = builtin();
    // The two words of the makers' name, then the four members' handles.
    for (const size_t at : {57, 70, 200, 265, 358, 420}) expect_centred_word(text, at);
    // The wave goes flat while the row is empty.
    for (const size_t f : {188, 253, 346, 408}) {
        EXPECT_EQ(text.substr(f - 9, 9), std::string(9, ' ')) << "before byte " << f;
    }
    // Between a flattening and its handle nothing but the padding.
    for (const size_t f : {188, 253, 346, 408}) {
        EXPECT_EQ(text[f + 1], ' ') << "after byte " << f;
    }
}

TEST(BuiltinText, CarriesTheKeyHintAfterTheLastPause) {
    const std::string text = builtin();
    const size_t hint = text.find(
        "THE TEXT SPEED CAN BE ALTERED WITH +/- AND IN DESPERATE SITUATION THE DEMO CAN BE "
        "ABORTED WITH ESC...");
    ASSERT_NE(hint, std::string::npos);
    EXPECT_GT(hint, 4140U);
}

TEST(BuiltinText, IntroducesEachMemberWithADescriptionInParentheses) {
    const std::string text = builtin();
    // After each member's fly-off, and before the next flattening.
    const std::array<std::pair<size_t, size_t>, 4> descriptions{
        {{202, 244}, {267, 337}, {360, 399}, {422, 924}}};
    for (const auto& [from, to] : descriptions) {
        const std::string part = text.substr(from, to - from);
        const size_t open = part.find('(');
        const size_t close = part.find(')');
        EXPECT_TRUE(open != std::string::npos && close != std::string::npos && open < close)
            << "'" << part << "'";
    }
}

}  // namespace
