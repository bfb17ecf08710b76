// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// What the terminal answers, parsed from byte strings as terminals send
// them, and what zep chooses to show from it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "pc/keyboard.hpp"
#include "terminal/terminal_key_decoder.hpp"
#include "terminal/terminal_layout.hpp"
#include "terminal/terminal_query.hpp"

namespace {

using terminal::Graphics;
using terminal::GraphicsSetting;
using terminal::Multiplexer;
using terminal::TerminalAnswers;
using terminal::TerminalQuery;

// Feeds `bytes` in pieces of `piece` bytes; returns what was no answer.
std::string feed(TerminalQuery& query, std::string_view bytes, size_t piece = 1000) {
    std::string other;
    // The last piece may be shorter than the others, since substr stops at the end of the bytes. A
    // `piece` of 0 would never move i forward, so callers must pass at least 1.
    for (size_t i = 0; i < bytes.size(); i += piece) {
        const std::string_view part = bytes.substr(i, piece);
        // The same query and the same `other` serve all pieces: a sequence cut at a piece's end
        // has to be finished by the next call, and leftover bytes gather in one string in the
        // order they came.
        query.feed(std::span(reinterpret_cast<const uint8_t*>(part.data()), part.size()), other);
    }
    return other;
}

// xterm -ti vt340's answers, as it sends them in order.
constexpr std::string_view XTERM_ANSWERS =
    "\x1bP>|XTerm(379)\x1b\\"
    "\x1b[4;384;640t"
    "\x1b[6;16;8t"
    "\x1b[?2026;0$y"
    "\x1b[?1070;1$y"
    "\x1b[?2;0;1000;1000S"
    "\x1b[0n"
    "\x1b[?63;1;2;4;6;9;15;22;29c";

// Inside a multiplexer, which would take the kitty graphics query (an APC)
// for a title, the questions go without it; either way they end with DA1.
TEST(TerminalQuery, QuestionsWithoutTheKittyQueryInsideAMultiplexer) {
    const std::string_view all = terminal::terminal_question(true);
    const std::string_view plain = terminal::terminal_question(false);
    EXPECT_EQ(all.substr(0, 3), "\x1b_G");
    EXPECT_EQ(plain.find("\x1b_"), std::string_view::npos);
    // The plain questions are the exact tail of the full ones, so the kitty query can only stand
    // in front of them. Were plain the longer of the two, the subtraction would wrap around and
    // substr would throw.
    EXPECT_EQ(all.substr(all.size() - plain.size()), plain);
    EXPECT_NE(plain.find("\x1b[?2;4;0S"), std::string_view::npos);
    // A terminal answers in the order it was asked, so with DA1 last its answer also says that no
    // other is still to come; complete() rests on this.
    EXPECT_EQ(plain.substr(plain.size() - 3), "\x1b[c");
}

// Pieces of one byte cut each sequence at every possible place, pieces of three at changing
// places, and 1000 hands all the answers over in one call. The results must be the same, so the
// parser has to carry its state from one feed to the next.
TEST(TerminalQuery, ReadsEveryAnswerWhetherWholeOrByteByByte) {
    for (const size_t piece : {size_t{1}, size_t{3}, size_t{1000}}) {
        TerminalQuery query;
        EXPECT_EQ(feed(query, XTERM_ANSWERS, piece), "");
        ASSERT_TRUE(query.complete()) << piece;
        const TerminalAnswers& a = query.answers();
        EXPECT_EQ(a.version, "XTerm(379)");
        // The answers ending in t give the height before the width: 4;384;640 is a window 640 wide
        // and 384 high, and 6;16;8 a cell 8 wide and 16 high. The sixel answer ending in S has the
        // width first.
        EXPECT_EQ(a.window_width_px, 640);
        EXPECT_EQ(a.window_height_px, 384);
        EXPECT_EQ(a.cell_width_px, 8);
        EXPECT_EQ(a.cell_height_px, 16);
        EXPECT_EQ(a.synchronized_output, false);
        EXPECT_EQ(a.private_colour_registers, true);
        EXPECT_TRUE(a.status_reports);
        EXPECT_EQ(a.sixel_max_width_px, 1000);
        EXPECT_EQ(a.sixel_max_height_px, 1000);
        // The answer begins with 63, which is the terminal's class and is left out of the list.
        // The 4 that follows is what makes sixel() true.
        EXPECT_EQ(a.attributes, (std::vector<int>{1, 2, 4, 6, 9, 15, 22, 29}));
        EXPECT_TRUE(a.sixel());
        EXPECT_FALSE(a.kitty_graphics);
    }
}

// The answer counts only with the id of our own query, 31, and the message OK. DA1 is added to
// each case so that the query completes even where the terminal said nothing about graphics.
TEST(TerminalQuery, KittyGraphicsOnlyWhenOurQueryIsAnsweredOk) {
    struct Case {
        std::string_view answer;
        bool kitty;
    };
    const Case cases[] = {
        {"\x1b_Gi=31;OK\x1b\\", true},
        {"\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\", false},
        {"\x1b_Gi=7;OK\x1b\\", false},  // another image's answer
        {"\x1b_Gi=31;OK\x07", true},    // ended by BEL
        {"", false},
    };
    for (const Case& c : cases) {
        TerminalQuery query;
        EXPECT_EQ(feed(query, std::string(c.answer) + "\x1b[?62;22c"), "");
        EXPECT_TRUE(query.complete());
        EXPECT_EQ(query.answers().kitty_graphics, c.kitty) << c.answer;
    }
}

TEST(TerminalQuery, SixelOnlyForAttributeFourItself) {
    struct Case {
        std::string_view da1;
        bool sixel;
    };
    // Attributes are compared as whole numbers after the class is taken off: 62;4;22 leaves 4 and
    // 22 and means sixel, 64;14;40;42 leaves no 4, and 4;1 leaves only the 1.
    const Case cases[] = {
        {"\x1b[?62;4;22c", true},  {"\x1b[?64;14;40;42c", false},  // 4 among the digits only
        {"\x1b[?4;1c", false},                                     // the class, not an attribute
        {"\x1b[?65;1;44c", false}, {"\x1b[?1;2c", false},
    };
    for (const Case& c : cases) {
        TerminalQuery query;
        feed(query, c.da1);
        EXPECT_TRUE(query.complete()) << c.da1;
        EXPECT_EQ(query.answers().sixel(), c.sixel) << c.da1;
    }
}

// With pieces of two bytes the first cut falls between the Esc and the [ of the cursor key, so the
// query must hold an Esc back until it knows whether an answer follows. F9 and the cell's answer
// both begin with Esc [ and a number; what is no answer must come out again byte for byte, for the
// key decoder to read.
TEST(TerminalQuery, HandsKeysTypedMeanwhileBackInOrder) {
    TerminalQuery query;
    // +, a cursor key, F9 and Esc with a letter around the answers.
    const std::string other = feed(query, "+\x1b[A\x1b[6;20;10t\x1b[20~\x1bx-\x1b[?62c", 2);
    EXPECT_EQ(other, "+\x1b[A\x1b[20~\x1bx-");
    EXPECT_EQ(query.answers().cell_width_px, 10);
    EXPECT_EQ(query.answers().cell_height_px, 20);
    EXPECT_TRUE(query.complete());
}

// Numbers no real screen has are no answer: the field stays as if the
// terminal had not answered, the rest of the answers count, and what was
// ignored is named for --stats. A largest sixel image beyond any screen
// limits nothing: the screen's bound.
TEST(TerminalQuery, AnswersBeyondAnyScreenAreIgnoredAndNamed) {
    struct Case {
        std::string_view answer;
        int cell_width, cell_height, window_width, sixel_width, sixel_height;
        std::vector<int> attributes;
        std::string version;
        std::vector<std::string> ignored;
    };
    const std::vector<std::string> none;
    const std::vector<int> sixel{4};
    const int most = terminal::MAX_SCREEN_PX;
    // Each case adds one answer in front of the same DA1, so the attributes are {4} throughout.
    // The ignored texts name width before height, although the answer has them the other way
    // round: 6;-16;8 becomes "cell 8x-16 px". A number too long for an int stops at 2147483647
    // instead of wrapping into something plausible. In the second case the bad cell does not wipe
    // out the good 8 x 16 before it, and 1000x0 for sixel drops the width along with the height.
    const Case cases[] = {
        {"\x1b[6;1700035173;352t", 0, 0, 0, 0, 0, sixel, "", {"cell 352x1700035173 px"}},
        {"\x1b[6;16;8t\x1b[6;0;9t", 8, 16, 0, 0, 0, sixel, "", {"cell 9x0 px"}},
        {"\x1b[6;99999999999;8t", 0, 0, 0, 0, 0, sixel, "", {"cell 8x2147483647 px"}},
        {"\x1b[6;-16;8t", 0, 0, 0, 0, 0, sixel, "", {"cell 8x-16 px"}},
        {"\x1b[6;512;512t", 512, 512, 0, 0, 0, sixel, "", none},
        {"\x1b[4;9000;16000t", 0, 0, 0, 0, 0, sixel, "", {"window 16000x9000 px"}},
        {"\x1b[4;0;0t", 0, 0, 0, 0, 0, sixel, "", none},  // not known
        {"\x1b[?2;0;65535;65535S", 0, 0, 0, most, most, sixel, "", none},
        {"\x1b[?2;0;1000;0S", 0, 0, 0, 0, 0, sixel, "", {"largest sixel image 1000x0 px"}},
        {"\x1b[?2;3;0S", 0, 0, 0, 0, 0, sixel, "", none},  // an error: nothing to tell
        {"\x1b[?2026;7$y", 0, 0, 0, 0, 0, sixel, "", {"mode 2026 in state 7"}},
        {"\x1bP>|kitty\x01(0.26)\x1b\\",
         0,
         0,
         0,
         0,
         0,
         sixel,
         "",
         {"a version that is no printable name"}},
        {"\x1bP>|caf\xc3\xa9\x1b\\",
         0,
         0,
         0,
         0,
         0,
         sixel,
         "",
         {"a version that is no printable name"}},
    };
    for (const Case& c : cases) {
        TerminalQuery query;
        // An ignored answer is still consumed. If it came back here as leftover bytes, it would be
        // taken for typed keys.
        EXPECT_EQ(feed(query, std::string(c.answer) + "\x1b[?62;4c"), "") << c.answer;
        ASSERT_TRUE(query.complete()) << c.answer;
        const TerminalAnswers& a = query.answers();
        EXPECT_EQ(a.cell_width_px, c.cell_width) << c.answer;
        EXPECT_EQ(a.cell_height_px, c.cell_height) << c.answer;
        EXPECT_EQ(a.window_width_px, c.window_width) << c.answer;
        EXPECT_EQ(a.sixel_max_width_px, c.sixel_width) << c.answer;
        EXPECT_EQ(a.sixel_max_height_px, c.sixel_height) << c.answer;
        EXPECT_EQ(a.attributes, c.attributes) << c.answer;
        EXPECT_EQ(a.version, c.version) << c.answer;
        EXPECT_EQ(a.ignored, c.ignored) << c.answer;
    }
    // A version longer than any name is cut, so not believed either.
    TerminalQuery query;
    feed(query, "\x1bP>|iTerm2 " + std::string(400, 'x') + "\x1b\\\x1b[?62c");
    EXPECT_EQ(query.answers().version, "");
    EXPECT_EQ(query.answers().ignored,
              (std::vector<std::string>{"a version that is no printable name"}));
}

// Device attributes end the answers even when they are nonsense, so that
// the front end does not wait out its time-out; only sane numbers count.
TEST(TerminalQuery, DeviceAttributesBeyondAnyNumberStillEndTheAnswers) {
    struct Case {
        std::string_view answer;
        std::vector<int> attributes;
        std::vector<std::string> ignored;
    };
    // One number out of range costs only itself: 62;4;99999 keeps the 4. A parameter that is no
    // number, such as 4:1, makes the whole list unusable, so the 22 behind it is dropped too. The
    // minus sign counts: -4 must not be read as 4, which would announce sixel.
    const Case cases[] = {
        {"\x1b[?62;4;99999c", {4}, {"device attribute 99999"}},
        {"\x1b[?62;4;99999999999c", {4}, {"device attribute 2147483647"}},
        {"\x1b[?62;-4;22c", {22}, {"device attribute -4"}},
        {"\x1b[?62;4:1;22c", {}, {"device attributes that are no numbers"}},
    };
    for (const Case& c : cases) {
        TerminalQuery query;
        EXPECT_EQ(feed(query, c.answer), "") << c.answer;
        EXPECT_TRUE(query.complete()) << c.answer;
        EXPECT_EQ(query.answers().attributes, c.attributes) << c.answer;
        EXPECT_EQ(query.answers().ignored, c.ignored) << c.answer;
    }
}

// Neither the kitty answer nor the status report ends the answers; only DA1 does. What has been
// read so far can already be seen in answers() before that.
TEST(TerminalQuery, NotCompleteUntilDeviceAttributes) {
    TerminalQuery query;
    feed(query, "\x1b_Gi=31;OK\x1b\\\x1b[0n");
    EXPECT_FALSE(query.complete());
    EXPECT_TRUE(query.answers().kitty_graphics);
    feed(query, "\x1b[?62c");
    EXPECT_TRUE(query.complete());
}

TEST(TerminalKeyDecoder, DropsLateAnswersAndCountsStatusReports) {
    terminal::TerminalKeyDecoder keys;
    pc::Keyboard keyboard;
    const std::string_view late =
        "\x1b_Gi=31;OK\x1b\\\x1bP>|kitty(0.26)\x1b\\\x1b[0n\x1b[?62c\x1b[0n+";
    keys.feed(std::span(reinterpret_cast<const uint8_t*>(late.data()), late.size()), 0, keyboard);
    // The later tick gives an Esc still held back from one of the strings its chance to come out
    // as a key, which the count below would show.
    keys.tick(1000, keyboard);
    ASSERT_EQ(keyboard.size(), 1);  // only the +, no Esc from the strings
    EXPECT_EQ(keyboard.pop(), pc::key_word_for_char('+'));
    // The input has two status reports, one on each side of the device attributes, which do not
    // count. Taking the number sets it back to zero, so no report is counted twice.
    EXPECT_EQ(keys.take_status_reports(), 2u);
    EXPECT_EQ(keys.take_status_reports(), 0u);
}

TEST(GraphicsNames, RoundTripAndRefuseOthers) {
    for (const Graphics g : {Graphics::Auto, Graphics::Kitty, Graphics::Sixel, Graphics::Iterm,
                             Graphics::Blocks, Graphics::Sextants}) {
        EXPECT_EQ(terminal::parse_graphics(terminal::graphics_name(g)), g);
    }
    // Names must match exactly, capitals included.
    EXPECT_EQ(terminal::parse_graphics("Kitty"), std::nullopt);
    EXPECT_EQ(terminal::parse_graphics(""), std::nullopt);
}

// The arguments have the form of the variables TMUX, STY and TERM. Either of the first two settles
// the matter; without them the beginning of TERM decides, so tmux-256color is tmux and
// screen.xterm-256color is screen.
TEST(Multiplexer, FromTheEnvironment) {
    EXPECT_EQ(terminal::multiplexer_from("/tmp/tmux-0/default,1,0", nullptr, "xterm"),
              Multiplexer::Tmux);
    EXPECT_EQ(terminal::multiplexer_from(nullptr, "1234.pts-0.host", "screen"),
              Multiplexer::Screen);
    EXPECT_EQ(terminal::multiplexer_from(nullptr, nullptr, "tmux-256color"), Multiplexer::Tmux);
    EXPECT_EQ(terminal::multiplexer_from(nullptr, nullptr, "screen.xterm-256color"),
              Multiplexer::Screen);
    EXPECT_EQ(terminal::multiplexer_from("", "", "xterm-kitty"), Multiplexer::None);
}

TEST(ChooseGraphics, ByAnswersAndMultiplexer) {
    TerminalAnswers kitty;
    kitty.kitty_graphics = true;
    kitty.attributes = {4};  // kitty wins over sixel
    TerminalAnswers sixel;
    sixel.attributes = {1, 4};
    TerminalAnswers iterm;
    // No graphics answer is set here: iTerm2 is recognised by its version string alone.
    iterm.version = "iTerm2 3.5.0";
    const TerminalAnswers none;
    GraphicsSetting plain;
    GraphicsSetting tmux;
    tmux.multiplexer = Multiplexer::Tmux;
    GraphicsSetting tmux_open = tmux;
    tmux_open.passthrough = true;
    // Each setting is copied from the one before, so this one is tmux with passthrough open and a
    // kitty window around it.
    GraphicsSetting tmux_in_kitty = tmux_open;
    tmux_in_kitty.kitty_window = true;
    GraphicsSetting screen;
    screen.multiplexer = Multiplexer::Screen;

    struct Case {
        const char* what;
        Graphics asked;
        const TerminalAnswers& answers;
        const GraphicsSetting& setting;
        Graphics shown;
        bool passthrough;
        bool note;
    };
    // What is asked by hand is believed without any answer, except where a multiplexer stands in
    // the way: kitty in a closed tmux falls back to blocks with a note. Sixel answered inside tmux
    // needs no passthrough. An open passthrough alone does not tell Auto which protocol to use, so
    // it takes blocks until the kitty window is known. Under screen even a kitty answer gives
    // blocks, and the note is left out when blocks were what was asked for.
    const Case cases[] = {
        {"kitty", Graphics::Auto, kitty, plain, Graphics::Kitty, false, false},
        {"sixel", Graphics::Auto, sixel, plain, Graphics::Sixel, false, false},
        {"iterm by name", Graphics::Auto, iterm, plain, Graphics::Iterm, false, false},
        {"nothing", Graphics::Auto, none, plain, Graphics::Blocks, false, false},
        {"by hand", Graphics::Sixel, none, plain, Graphics::Sixel, false, false},
        {"sextants", Graphics::Sextants, kitty, plain, Graphics::Sextants, false, false},
        {"tmux with sixel", Graphics::Auto, sixel, tmux, Graphics::Sixel, false, false},
        {"tmux closed", Graphics::Auto, none, tmux, Graphics::Blocks, false, true},
        {"tmux closed, asked", Graphics::Kitty, none, tmux, Graphics::Blocks, false, true},
        {"tmux open, asked", Graphics::Kitty, none, tmux_open, Graphics::Kitty, true, false},
        {"tmux open, unknown", Graphics::Auto, none, tmux_open, Graphics::Blocks, false, true},
        {"tmux in kitty", Graphics::Auto, none, tmux_in_kitty, Graphics::Kitty, true, false},
        {"screen", Graphics::Auto, kitty, screen, Graphics::Blocks, false, true},
        {"screen, blocks", Graphics::Blocks, none, screen, Graphics::Blocks, false, false},
    };
    for (const Case& c : cases) {
        const terminal::GraphicsChoice choice =
            terminal::choose_graphics(c.asked, c.answers, c.setting);
        EXPECT_EQ(choice.graphics, c.shown) << c.what;
        EXPECT_EQ(choice.passthrough, c.passthrough) << c.what;
        EXPECT_EQ(!choice.note.empty(), c.note) << c.what;
        // The note has to stay on one line; an absent note passes as well.
        EXPECT_EQ(choice.note.find('\n'), std::string::npos) << c.what;
    }
}

}  // namespace
