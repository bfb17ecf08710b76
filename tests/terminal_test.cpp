// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The terminal front end's two pure parts: the canvas that turns pictures
// into escape sequences (read back here by a small terminal model), and the
// decoder that turns typed bytes into BIOS keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/keyboard.hpp"
#include "pc/picture.hpp"
#include "terminal/terminal_canvas.hpp"
#include "terminal/terminal_key_decoder.hpp"

namespace {

using terminal::ColourDepth;
using terminal::TerminalCanvas;
using terminal::TerminalKeyDecoder;

// The top byte is set, which no 24-bit colour and no palette index has, so a cell in the default
// colour is never mistaken for black, which is 0.
constexpr uint32_t DEFAULT = 0xFF000000;  // the terminal's own colour
// U+2580 in UTF-8. It is three bytes long, so feed() steps over three bytes for the one cell it
// prints.
constexpr std::string_view HALF_BLOCK = "\xE2\x96\x80";

// Just enough of a terminal to read what the canvas sends: cursor
// positioning, SGR colours (truecolor and 256), erase display, and printing
// a space or an upper half block.
class Screen {
  public:
    Screen(int columns, int rows) : columns_(columns), rows_(rows), cells_(columns * rows) {}

    // Colours of the upper and lower half of a cell.
    uint32_t top(int column, int row) const {
        // Cells lie row by row. A half block shows the foreground above and the background below;
        // a space shows the background in both halves, whatever its foreground is.
        const Cell& cell = cells_[row * columns_ + column];
        return cell.block ? cell.fg : cell.bg;
    }
    uint32_t bottom(int column, int row) const { return cells_[row * columns_ + column].bg; }
    // Compares what is seen, not how it was drawn: a space on blue equals a half block with blue
    // for both colours. Both screens must have the same size, since only this one's rows and
    // columns are walked.
    bool operator==(const Screen& other) const {
        for (int row = 0; row < rows_; ++row) {
            for (int column = 0; column < columns_; ++column) {
                if (top(column, row) != other.top(column, row) ||
                    bottom(column, row) != other.bottom(column, row)) {
                    return false;
                }
            }
        }
        return true;
    }
    // Counts every cell printed since the screen was made, including those printed over again; an
    // erase does not count. Tests take the difference of two readings to see what one update cost.
    int printed() const { return printed_; }

    // Walks the bytes once, taking a sequence, a half block or a space at each step; anything else
    // fails the test. A failed ASSERT leaves only the function it stands in, so the calling test
    // goes on with the screen as it is then.
    void feed(std::string_view bytes) {
        size_t i = 0;
        while (i < bytes.size()) {
            if (bytes.substr(i, 2) == "\x1b[") {
                // The first H, m or J ends the sequence, so the canvas may send no sequences with
                // another final byte. Of Esc [2;51H the parameters are "2;51" and the final byte
                // is H.
                const size_t end = bytes.find_first_of("HmJ", i + 2);
                ASSERT_NE(end, std::string_view::npos) << "unfinished sequence";
                sequence(bytes.substr(i + 2, end - i - 2), bytes[end]);
                i = end + 1;
            } else if (bytes.substr(i, 3) == HALF_BLOCK) {
                put(true);
                i += 3;
            } else {
                ASSERT_EQ(bytes[i], ' ') << "unexpected byte at " << i;
                put(false);
                ++i;
            }
        }
    }

  private:
    struct Cell {
        bool block = false;
        uint32_t fg = DEFAULT;
        uint32_t bg = DEFAULT;
    };

    // Starts with one 0 and adds another at each semicolon, so an omitted parameter reads as 0:
    // "38;2;255" gives 38, 2, 255, and no text at all gives a single 0. Expects digits and
    // semicolons only.
    static std::vector<int> numbers(std::string_view text) {
        std::vector<int> values{0};
        for (const char c : text) {
            if (c == ';') {
                values.push_back(0);
            } else {
                values.back() = values.back() * 10 + (c - '0');
            }
        }
        return values;
    }

    void sequence(std::string_view parameters, char final) {
        const std::vector<int> p = numbers(parameters);
        if (final == 'H') {
            // The terminal counts rows and columns from 1, the model from 0: 3;54 is row 2, column
            // 53. Without a column the cursor goes to the first.
            row_ = p[0] - 1;
            column_ = p.size() > 1 ? p[1] - 1 : 0;
        } else if (final == 'J') {
            ASSERT_EQ(p[0], 2);
            // Erased cells take the colours set at that moment, as on terminals that erase with
            // the background colour. An erase gives the default colour only if the colours were
            // reset before it. The cursor stays where it is.
            for (Cell& cell : cells_) cell = Cell{false, fg_, bg_};
        } else {
            // One sequence may set both colours. In 38;2;255;85;85;48;2;0;0;170 the 38 at index 0
            // takes the next four numbers and i becomes 4; the loop's own step then lands on the
            // 48 at index 5, so a colour's parts are never read as commands. This relies on each
            // colour being sent whole.
            for (size_t i = 0; i < p.size(); ++i) {
                if (p[i] == 0) {
                    fg_ = bg_ = DEFAULT;
                } else if (p[i] == 38 || p[i] == 48) {
                    uint32_t& target = p[i] == 38 ? fg_ : bg_;
                    if (p[i + 1] == 2) {
                        target = static_cast<uint32_t>(p[i + 2] << 16 | p[i + 3] << 8 | p[i + 4]);
                        i += 4;
                    } else {
                        // The palette index is kept as it is, not turned into RGB, so a test in
                        // 256 colours compares with the index itself.
                        target = static_cast<uint32_t>(p[i + 2]);
                        i += 2;
                    }
                }
            }
        }
    }

    void put(bool block) {
        // The column may stand one past the right edge after the last cell of a row, and only a
        // further print fails. The model does not wrap to the next row, so the canvas has to place
        // the cursor for each row itself.
        ASSERT_TRUE(row_ >= 0 && row_ < rows_ && column_ >= 0 && column_ < columns_)
            << "print outside the screen at " << column_ << "," << row_;
        cells_[row_ * columns_ + column_] = Cell{block, fg_, bg_};
        ++column_;
        ++printed_;
    }

    int columns_;
    int rows_;
    std::vector<Cell> cells_;
    // The cursor, counted from 0, and below it the colours for the next print. All of them last
    // from one feed() to the next, as a real terminal's do, so an update can be fed on top of an
    // earlier picture.
    int row_ = 0;
    int column_ = 0;
    uint32_t fg_ = DEFAULT;
    uint32_t bg_ = DEFAULT;
    int printed_ = 0;
};

// Packs a palette colour as sequence() packs a truecolor one, red highest, so that the two can be
// compared: colour 12 is 255, 85, 85 and gives 0xFF5555.
uint32_t rgb_of(uint8_t colour) {
    const pc::Rgb& c = pc::DEFAULT_PALETTE[colour];
    return static_cast<uint32_t>(c.r << 16 | c.g << 8 | c.b);
}

pc::Picture filled(uint8_t colour) {
    pc::Picture picture{};
    picture.fill(colour);
    return picture;
}

// Takes the keys out in the order they were put in and leaves the keyboard empty, so a second call
// returns only what came later.
std::vector<uint16_t> drain(pc::Keyboard& keyboard) {
    std::vector<uint16_t> keys;
    while (!keyboard.empty()) keys.push_back(keyboard.pop());
    return keys;
}

TEST(TerminalCanvas, FitsThePictureAtFourToThreeAndCentresIt) {
    struct Case {
        int columns, rows, cell_width, cell_height;
        TerminalCanvas::Area expected;
    };
    // With cells twice as tall as wide, 24 rows allow 24 * 8 / 3 = 64 columns, and (80 - 64) / 2 =
    // 8 are left on each side. At 40 rows the 106.67 columns round to 107 and the odd margin goes
    // to the right: 93 / 2 = 46. At 64 x 100 the width decides: 64 * 3 / 8 = 24 rows, 38 above.
    // One column is worth less than half a row, so the last area has no rows, and rendering must
    // cope with that.
    const Case cases[] = {
        {80, 24, 0, 0, {8, 0, 64, 24}},      // cells twice as tall as wide: 8 columns per 3 rows
        {100, 30, 10, 20, {10, 0, 80, 30}},  // the same cell shape, told in pixels
        {200, 40, 0, 0, {46, 0, 107, 40}},
        {64, 100, 0, 0, {0, 38, 64, 24}},  // a tall terminal: bands above and below
        {80, 60, 10, 10, {0, 0, 80, 60}},  // square cells: 4 columns per 3 rows
        {1, 1, 0, 0, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        TerminalCanvas canvas(ColourDepth::TrueColour);
        canvas.resize(c.columns, c.rows, c.cell_width, c.cell_height);
        const TerminalCanvas::Area& area = canvas.area();
        EXPECT_EQ(area.left, c.expected.left) << c.columns << "x" << c.rows;
        EXPECT_EQ(area.top, c.expected.top) << c.columns << "x" << c.rows;
        EXPECT_EQ(area.columns, c.expected.columns) << c.columns << "x" << c.rows;
        EXPECT_EQ(area.rows, c.expected.rows) << c.columns << "x" << c.rows;
        // and a render never prints outside the screen
        Screen screen(c.columns, c.rows);
        std::string out;
        canvas.render(filled(9), out);
        screen.feed(out);
    }
}

TEST(TerminalCanvas, EachCellShowsTheUpperPixelAsForegroundAndTheLowerAsBackground) {
    // Given a picture red in its upper half and blue in its lower half, in a
    // terminal of 8 x 3 cells (six half-cell rows of about 33 pixel rows)
    pc::Picture picture{};
    // The pixels lie row by row, so the first half of them is the upper half of the picture.
    for (int i = 0; i < pc::SCREEN_PIXELS; ++i) picture[i] = i < pc::SCREEN_PIXELS / 2 ? 12 : 1;
    TerminalCanvas canvas(ColourDepth::TrueColour);
    canvas.resize(8, 3);
    // 8 columns by 3 rows is exactly 4:3 for the assumed cell shape, so there are no margins and
    // the loops below may look at every cell.
    ASSERT_EQ(canvas.area().columns, 8);
    ASSERT_EQ(canvas.area().rows, 3);
    std::string out;
    canvas.render(picture, out);
    Screen screen(8, 3);
    screen.feed(out);
    for (int column = 0; column < 8; ++column) {
        EXPECT_EQ(screen.top(column, 0), rgb_of(12));
        EXPECT_EQ(screen.bottom(column, 0), rgb_of(12));
        // the middle row meets the boundary: red above, blue below
        EXPECT_EQ(screen.top(column, 1), rgb_of(12));
        EXPECT_EQ(screen.bottom(column, 1), rgb_of(1));
        EXPECT_EQ(screen.top(column, 2), rgb_of(1));
        EXPECT_EQ(screen.bottom(column, 2), rgb_of(1));
    }
    // Both colours go out in one sequence right before the character: foreground 255, 85, 85 from
    // the upper half, background 0, 0, 170 from the lower.
    EXPECT_NE(out.find("\x1b[38;2;255;85;85;48;2;0;0;170m\xE2\x96\x80"), std::string::npos);
}

TEST(TerminalCanvas, SendsOnlyTheCellsThatChanged) {
    TerminalCanvas canvas(ColourDepth::TrueColour);
    canvas.resize(80, 24);
    Screen screen(80, 24);
    std::string out;
    pc::Picture before = filled(0);
    canvas.render(before, out);
    screen.feed(out);
    // Only the 64 columns of the picture are printed; the 8 on each side are left to the erase.
    EXPECT_EQ(screen.printed(), 64 * 24);

    // The same picture again sends nothing at all
    out.clear();
    canvas.render(before, out);
    EXPECT_TRUE(out.empty());

    // A block of colour 14 of 10 x 8 pixels at (100, 50) changes a few cells only
    pc::Picture after = before;
    // A cell is 320 / 64 = 5 pixels wide and half a cell 200 / 48, or about 4.2, high. The block
    // therefore covers two columns and two half rows, and the limits below leave room for other
    // ways of rounding.
    for (int y = 50; y < 58; ++y) {
        for (int x = 100; x < 110; ++x) after[y * 320 + x] = 14;
    }
    out.clear();
    canvas.render(after, out);
    Screen fresh_screen(80, 24);
    // The update goes onto a copy that already shows the old picture, since it holds only the
    // changes. The original keeps its count for the subtraction below.
    Screen updated = screen;
    updated.feed(out);
    EXPECT_LE(updated.printed() - screen.printed(), 12);
    EXPECT_GE(updated.printed() - screen.printed(), 2);
    // and leaves the screen as a full repaint of the new picture does
    TerminalCanvas fresh(ColourDepth::TrueColour);
    fresh.resize(80, 24);
    std::string full;
    fresh.render(after, full);
    fresh_screen.feed(full);
    EXPECT_TRUE(updated == fresh_screen);
}

TEST(TerminalCanvas, AResizeOrALostScreenRepaintsEverything) {
    TerminalCanvas canvas(ColourDepth::TrueColour);
    canvas.resize(40, 15);
    std::string out;
    canvas.render(filled(3), out);
    // The first pass changes the size, the second only invalidates at the same size. The picture
    // stays the same throughout, so without the repaint the second pass would send nothing.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 0) canvas.resize(60, 20);
        if (pass == 1) canvas.invalidate();
        out.clear();
        canvas.render(filled(3), out);
        // rfind with position 0 matches only at the very beginning. The reset has to come before
        // the erase, or the screen would be erased in the last cell's colours.
        EXPECT_EQ(out.rfind("\x1b[0m\x1b[2J", 0), 0u) << pass;
        Screen screen(60, 20);
        screen.feed(out);
        EXPECT_EQ(screen.printed(), canvas.area().columns * canvas.area().rows) << pass;
        EXPECT_EQ(screen.top(30, 10), rgb_of(3));
    }
}

TEST(TerminalCanvas, WithoutTruecolorCellsTakeTheNearest256PaletteColour) {
    TerminalCanvas canvas(ColourDepth::Palette256);
    canvas.resize(16, 6);
    std::string out;
    canvas.render(filled(12), out);
    Screen screen(16, 6);
    screen.feed(out);
    // The cube's levels are 0, 95, 135, 175, 215 and 255. 85 is nearest to 95, which is level 1,
    // so the index is 16 + 36 * 5 + 6 * 1 + 1 = 203.
    EXPECT_EQ(screen.top(5, 2), 203u);  // FF5555: cube (5, 1, 1)
    EXPECT_EQ(out.find("38;2;"), std::string::npos);
    EXPECT_EQ(out.find("48;2;"), std::string::npos);
}

TEST(TerminalCanvas, ASinglePixelStarStaysVisibleWhenCellsCoverManyPixels) {
    // In 80 x 24 cells a half cell covers 5 x 4 pixels; one white pixel in it
    pc::Picture picture = filled(0);
    picture[101 * 320 + 161] = 15;
    TerminalCanvas canvas(ColourDepth::TrueColour);
    canvas.resize(80, 24);
    std::string out;
    canvas.render(picture, out);
    Screen screen(80, 24);
    screen.feed(out);
    uint32_t brightest = 0;
    for (int row = 0; row < 24; ++row) {
        for (int column = 0; column < 80; ++column) {
            for (const uint32_t colour : {screen.top(column, row), screen.bottom(column, row)}) {
                // White has equal parts of each colour, so the lowest byte, blue, is enough to
                // measure it. A plain average over 5 x 4 pixels would give about 255 / 20, or 13;
                // the limit of 128 demands that a lone bright pixel weighs far more than that.
                if (colour != DEFAULT) brightest = std::max(brightest, colour & 0xFF);
            }
        }
    }
    EXPECT_GE(brightest, 128u);
}

TEST(XtermColour, PicksTheCubeOrTheGreyRampWhicheverIsNearer) {
    struct Case {
        uint8_t r, g, b, expected;
    };
    // The grey ramp is 8, 18, 28 and so on from index 232. Grey 170 is 2 away from the ramp's 168
    // but 5 from the cube's 175, so it becomes 248; 85 likewise takes 88, index 240. Black and
    // white are exact in the cube, at 16 and 231. The first sixteen indexes do not appear, as
    // users can redefine those colours.
    const Case cases[] = {
        {0, 0, 0, 16},        {255, 255, 255, 231}, {255, 85, 85, 203}, {0, 0, 170, 19},
        {170, 170, 170, 248}, {85, 85, 85, 240},    {0, 170, 170, 37},  {8, 8, 8, 232},
    };
    for (const Case& c : cases) {
        // The casts to int make the message show numbers; a uint8_t would be printed as a
        // character.
        EXPECT_EQ(terminal::xterm_colour_index(c.r, c.g, c.b), c.expected)
            << int{c.r} << "," << int{c.g} << "," << int{c.b};
    }
}

TEST(TerminalKeys, PlusAndMinusArriveAsTheMainKeysWould) {
    TerminalKeyDecoder decoder;
    pc::Keyboard keyboard;
    const std::string typed = "+-\x03\r";  // Ctrl+C and Enter are not keys for the demo here
    decoder.feed({reinterpret_cast<const uint8_t*>(typed.data()), typed.size()}, 0, keyboard);
    EXPECT_EQ(drain(keyboard), (std::vector<uint16_t>{pc::KEY_PLUS, pc::KEY_MINUS}));
}

TEST(TerminalKeys, ALoneEscIsTheEscKeyOnceNothingFollowsIt) {
    TerminalKeyDecoder decoder;
    pc::Keyboard keyboard;
    const uint8_t esc[] = {0x1B};
    decoder.feed(esc, 1000, keyboard);
    // One millisecond before the time-out the Esc may still begin a sequence; at the time-out
    // exactly it becomes the key. The tick at 5000 checks that it is delivered only once.
    decoder.tick(1000 + TerminalKeyDecoder::ESC_TIMEOUT_MS - 1, keyboard);
    EXPECT_TRUE(keyboard.empty());
    decoder.tick(1000 + TerminalKeyDecoder::ESC_TIMEOUT_MS, keyboard);
    EXPECT_EQ(drain(keyboard), std::vector<uint16_t>{pc::KEY_ESC});
    decoder.tick(5000, keyboard);
    EXPECT_TRUE(keyboard.empty());
}

TEST(TerminalKeys, TheTerminalsOwnSequencesAreNoKeys) {
    struct Case {
        const char* bytes;
        std::vector<uint16_t> keys;
    };
    // A sequence ends at its final byte, so the + or - right behind it is a key again. An Esc
    // followed by something that cannot continue a sequence counts as a key itself, before
    // whatever follows it: Esc x gives two keys.
    const Case cases[] = {
        {"\x1b[A", {}},                                                 // cursor up
        {"\x1b[1;5C+", {pc::KEY_PLUS}},                                 // Ctrl+Right, then +
        {"\x1b[15~", {}},                                               // F5
        {"\x1bOP-", {pc::KEY_MINUS}},                                   // F1, then -
        {"\x1bOk\x1bOm", {pc::KEY_KEYPAD_PLUS, pc::KEY_KEYPAD_MINUS}},  // keypad
        {"\x1b\x1b", {pc::KEY_ESC, pc::KEY_ESC}},                       // two Esc presses
        {"\x1bx", {pc::KEY_ESC, pc::key_word_for_char('x')}},
    };
    for (const Case& c : cases) {
        TerminalKeyDecoder decoder;
        pc::Keyboard keyboard;
        const std::string_view bytes = c.bytes;
        decoder.feed({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, 0, keyboard);
        // The wait is long enough for any Esc still held back to come out. It delivers the second
        // of two Escs, and would show up a sequence that had left its Esc behind.
        decoder.tick(10 * TerminalKeyDecoder::ESC_TIMEOUT_MS, keyboard);
        EXPECT_EQ(drain(keyboard), c.keys) << testing::PrintToString(std::string(bytes));
    }
}

TEST(TerminalKeys, AnEscWhoseSequenceComesTooLateCountsAsEsc) {
    TerminalKeyDecoder decoder;
    pc::Keyboard keyboard;
    const uint8_t esc[] = {0x1B};
    const uint8_t rest[] = {'[', '+'};
    decoder.feed(esc, 0, keyboard);
    // There is no tick in between, so feed() itself has to notice that the waiting Esc is too old.
    // Otherwise [ and + would be joined to it and swallowed as a sequence.
    decoder.feed(rest, 2 * TerminalKeyDecoder::ESC_TIMEOUT_MS, keyboard);
    EXPECT_EQ(drain(keyboard),
              (std::vector<uint16_t>{pc::KEY_ESC, pc::key_word_for_char('['), pc::KEY_PLUS}));
}

TEST(TerminalKeys, F9F10LeftRightAndHomeAreTheFrontEndsAndNeverReachTheDemo) {
    using Key = TerminalKeyDecoder::FrontEndKey;
    struct Case {
        const char* bytes;
        std::vector<Key> front_end;
        std::vector<uint16_t> demo;
    };
    // The front end's keys and the demo's go to separate queues, each in its own order; how the
    // two were mixed while typing is not kept. A modifier makes another key of it: 20;2 and 1;5D
    // reach neither queue.
    const Case cases[] = {
        {"\x1b[20~", {Key::Pause}, {}},
        {"\x1b[21~+\x1b[21~", {Key::Step, Key::Step}, {pc::KEY_PLUS}},
        {"-\x1b[20~\x1b[20~", {Key::Pause, Key::Pause}, {pc::KEY_MINUS}},
        {"\x1b[20;2~", {}, {}},  // Shift+F9 is neither
        // Left, Right, Home in normal and application cursor mode, and the
        // VT220's and rxvt's Home
        {"\x1b[D+\x1b[C", {Key::Back, Key::On}, {pc::KEY_PLUS}},
        {"\x1bOD\x1bOC\x1bOH", {Key::Back, Key::On, Key::Start}, {}},
        {"\x1b[H\x1b[1~\x1b[7~", {Key::Start, Key::Start, Key::Start}, {}},
        {"\x1b[1;5D\x1b[1;2C\x1b[A", {}, {}},  // Ctrl+Left, Shift+Right, Up are none
    };
    for (const Case& c : cases) {
        TerminalKeyDecoder decoder;
        pc::Keyboard keyboard;
        const std::string_view bytes = c.bytes;
        decoder.feed({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, 0, keyboard);
        const auto typed = decoder.front_end_keys();
        EXPECT_EQ(std::vector<Key>(typed.begin(), typed.end()), c.front_end)
            << testing::PrintToString(std::string(bytes));
        EXPECT_EQ(drain(keyboard), c.demo) << testing::PrintToString(std::string(bytes));
        // Reading the keys does not remove them; the front end has to clear them once it has acted
        // on them.
        decoder.clear_front_end_keys();
        EXPECT_TRUE(decoder.front_end_keys().empty());
    }
}

TEST(TerminalKeys, TheTerminalsAnswerSaysWhetherItHoldsUpdatesUntilComplete) {
    struct Case {
        const char* bytes;
        std::optional<bool> synchronized;
    };
    // Three results are possible, and silence must stay distinct from a refusal: no value until
    // mode 2026 is answered, then true if the terminal can switch the mode, whether it is on or
    // off now, and false if it does not know it or holds it off for good.
    const Case cases[] = {
        {"", std::nullopt},                // no answer (yet)
        {"\x1b[?2026;2$y", true},          // known, reset
        {"\x1b[?2026;1$y", true},          // known, set
        {"\x1b[?2026;0$y", false},         // not recognised
        {"\x1b[?2026;4$y", false},         // permanently reset
        {"\x1b[?2027;2$y", std::nullopt},  // another mode's answer
    };
    for (const Case& c : cases) {
        TerminalKeyDecoder decoder;
        pc::Keyboard keyboard;
        const std::string_view bytes = c.bytes;
        decoder.feed({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, 0, keyboard);
        decoder.tick(10 * TerminalKeyDecoder::ESC_TIMEOUT_MS, keyboard);
        EXPECT_EQ(decoder.synchronized_output(), c.synchronized)
            << testing::PrintToString(std::string(bytes));
        // This holds for the other mode's answer too: it sets nothing, yet its bytes must not turn
        // into typed characters.
        EXPECT_TRUE(keyboard.empty()) << "an answer is no key";
    }
}

}  // namespace
