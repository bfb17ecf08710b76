// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The letter row as it runs in the demo: the headless runner shows every
// displayed frame, and at each retrace the scroller's state is taken down
// next to the picture. Fixture fonts make every glyph a dot or a bar, so a
// letter's place on the picture is known to the pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "driver/driver.hpp"
#include "driver/font_files.hpp"
#include "pc/keyboard.hpp"
#include "run/headless_run.hpp"
#include "scroller/scroll_text.hpp"
#include "scroller/scroller.hpp"
#include "support/demo_under_test.hpp"
#include "support/fixtures.hpp"
#include "support/headless_on_demo.hpp"

namespace {

using testing_support::the_demo;

using testing_support::GlyphSpec;

constexpr uint8_t LETTER = 12;
constexpr int16_t BAR_LENGTH = 15;  // the font file holds coordinates from -15 on

// What a glyph looks like in the fixture font.
enum class Shape {
    None,  // nothing drawn
    Dot,   // one wide pixel at the glyph's origin
    Bar,   // a line from 15 pixels above the origin down to it
};

GlyphSpec glyph_of(Shape shape) {
    switch (shape) {
        case Shape::Dot:
            return {{{0, 0}, {0, 0}}, {{0, 1}}};
        case Shape::Bar:
            return {{{0, -BAR_LENGTH}, {0, 0}}, {{0, 1}}};
        case Shape::None:
            break;
    }
    return {};
}

struct Shot {
    std::array<demo::LetterSlot, demo::SLOT_COUNT> slots;
    int16_t text_index;
    int16_t wave_phase;
    int16_t wave_amplitude;
    int16_t pause_count;
    int16_t ramp_step;
    int16_t scroll_speed;
    pc::Picture picture;
};

struct DemoRun {
    run::HeadlessOutcome outcome;
    std::vector<Shot> shots;
};

// Runs the demo on `text` for up to `frames` frames, with glyph 0 (the blank)
// drawn as `blank` and every other glyph as `letters`.
DemoRun run_text(std::string_view text, int frames, Shape blank, Shape letters,
                 const std::vector<run::ScriptedKey>& keys = {}) {
    testing_support::TempDir dir;
    testing_support::DataSet data;
    std::vector<GlyphSpec> glyphs(static_cast<size_t>(formats::FONT_GLYPHS), glyph_of(letters));
    glyphs[0] = glyph_of(blank);
    data.font = testing_support::font_file(glyphs);
    testing_support::write_data_set(dir.path(), data);

    run::HeadlessRun run;
    run.data_dir = dir.path();
    run.frames = frames;
    run.keys = keys;
    run.text = std::vector<uint8_t>(text.begin(), text.end());
    run.text->push_back(0);
    run.console = [](std::string_view) {};
    DemoRun result;
    result.outcome =
        testing_support::run_on_the_demo(run, [&result](int, const pc::Picture& picture) {
            result.shots.push_back({the_demo().letter_slots, the_demo().text_index,
                                    the_demo().wave_phase, the_demo().wave_amplitude,
                                    the_demo().pause_count, the_demo().ramp_step,
                                    the_demo().scroll_speed, picture});
        });
    return result;
}

uint8_t pixel(const pc::Picture& picture, int x, int y) {
    return picture[static_cast<size_t>(y * pc::SCREEN_WIDTH + x)];
}

bool has_wide_pixel(const pc::Picture& picture, int x, int y) {
    if (x < 0 || x > pc::SCREEN_WIDTH - 3 || y < 0 || y >= pc::SCREEN_HEIGHT) return false;
    return pixel(picture, x, y) == LETTER && pixel(picture, x + 1, y) == LETTER &&
           pixel(picture, x + 2, y) == LETTER;
}

// The first and last rows holding letter pixels; {-1, -1} for none.
std::pair<int, int> letter_rows(const pc::Picture& picture) {
    int first = -1;
    int last = -1;
    for (int y = 0; y < pc::SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < pc::SCREEN_WIDTH; ++x) {
            if (pixel(picture, x, y) != LETTER) continue;
            if (first < 0) first = y;
            last = y;
            break;
        }
    }
    return {first, last};
}

int letter_pixels(const pc::Picture& picture) {
    return testing_support::count_colour(picture, LETTER);
}

int16_t wave(int angle) {
    return demo::WAVE_TABLE[static_cast<size_t>(angle % 360)];
}
int16_t tilt(int angle) {
    return demo::TILT_TABLE[static_cast<size_t>(angle % 360)];
}

std::array<int16_t, demo::SLOT_COUNT> positions(const Shot& shot) {
    std::array<int16_t, demo::SLOT_COUNT> x{};
    for (size_t i = 0; i < x.size(); ++i) x[i] = shot.slots[i].x;
    return x;
}

std::array<int16_t, demo::SLOT_COUNT> rest_positions() {
    std::array<int16_t, demo::SLOT_COUNT> x{};
    for (size_t i = 0; i < x.size(); ++i) x[i] = static_cast<int16_t>(35 * i);
    return x;
}

int16_t glyph_of_letter(char c) {
    return static_cast<int16_t>(c - '@');
}

run::ScriptedKey key(int frame, uint16_t word) {
    return {frame, word};
}

// --- Tables ------------------------------------------------------------------

TEST(WaveTable, HoldsTheFloorOf30SineWithItsTwoExceptionPairs) {
    const std::vector<std::pair<int, int16_t>> rows{
        {0, 0},     {1, 0},     {2, 1},     {3, 1},     {30, 14},   {31, 14},   {88, 29},
        {89, 29},   {90, 30},   {91, 30},   {150, 15},  {151, 15},  {180, 0},   {181, 0},
        {182, -2},  {183, -2},  {210, -15}, {211, -15}, {256, -30}, {270, -30}, {285, -30},
        {286, -29}, {330, -16}, {331, -16}, {358, -2},  {359, -2},  {360, 0},
    };
    for (const auto& [entry, value] : rows) {
        EXPECT_EQ(demo::WAVE_TABLE[static_cast<size_t>(entry)], value) << "entry " << entry;
    }
    for (size_t i = 0; i < 360; i += 2) {
        EXPECT_EQ(demo::WAVE_TABLE[i], demo::WAVE_TABLE[i + 1]) << "entries " << i << ", " << i + 1;
        const double exact = 30.0 * std::sin(static_cast<double>(i) * std::numbers::pi / 180.0);
        // Away from the whole numbers floating point finds the same floor.
        if (i % 30 != 0) {
            EXPECT_EQ(demo::WAVE_TABLE[i], static_cast<int16_t>(std::floor(exact)))
                << "entry " << i;
        }
    }
}

TEST(TiltTable, HoldsEachStepForTenDegrees) {
    const std::array<int16_t, 36> steps{-27, -27, -26, -25, -23, -20, -16, -12, -7,  -2,  3,   8,
                                        13,  17,  21,  24,  26,  27,  28,  28,  27,  26,  24,  21,
                                        17,  13,  8,   3,   -2,  -7,  -12, -16, -20, -23, -25, -26};
    for (size_t i = 0; i < 360; ++i) {
        EXPECT_EQ(demo::TILT_TABLE[i], steps[i / 10]) << "entry " << i;
    }
    EXPECT_EQ(demo::TILT_TABLE[360], 0);
}

// --- The running row ---------------------------------------------------------

TEST(Row, FirstFrameDrawsNineBlanksAndSlotZeroEntersAtTheRight) {
    // Given a text whose first letter is Q and blanks drawn as dots
    const DemoRun run = run_text("QRSz", 1, Shape::Dot, Shape::Dot);
    ASSERT_EQ(run.shots.size(), 1U);
    const Shot& first = run.shots[0];
    // Then slots 1 to 9 are drawn on the wave at phase 0, slot 0 at x 0 is not
    EXPECT_EQ(letter_pixels(first.picture), 9 * 3);
    for (int i = 1; i < 10; ++i) {
        EXPECT_TRUE(has_wide_pixel(first.picture, 35 * i - 20, wave(35 * i) + 50)) << "slot " << i;
    }
    // And slot 0 has read the first byte and wrapped to the right edge
    EXPECT_EQ(first.slots[0].glyph, glyph_of_letter('Q'));
    EXPECT_EQ(first.slots[0].x, 345);
    EXPECT_EQ(first.text_index, 1);
    for (size_t i = 1; i < 10; ++i) EXPECT_EQ(first.slots[i].x, static_cast<int16_t>(35 * i - 5));
    EXPECT_EQ(first.wave_phase, 356);
}

TEST(Row, LettersLeanWithTheTiltOfTheirPlaceOnTheWave) {
    // Given bars, whose upper end is the first pixel drawn: at angle t it lies
    // at (-15 sin t, -15 cos t) from the glyph's origin
    const DemoRun run = run_text("Az", 1, Shape::Bar, Shape::Bar);
    ASSERT_EQ(run.shots.size(), 1U);
    for (int i = 1; i < 10; ++i) {
        const int p = 35 * i;
        const int angle = (tilt(p) + 360) % 360;
        const double radians = angle * std::numbers::pi / 180.0;
        const long s = std::lround(1000.0 * std::sin(radians));
        const long c = std::lround(1000.0 * std::cos(radians));
        const int top_x = 35 * i - 20 + static_cast<int>(-BAR_LENGTH * s / 1000);
        const int top_y = wave(p) + 50 + static_cast<int>(-BAR_LENGTH * c / 1000);
        EXPECT_TRUE(has_wide_pixel(run.shots[0].picture, top_x, top_y))
            << "slot " << i << " tilt " << tilt(p);
    }
}

TEST(Row, SlotsReadOneAfterAnotherAtTheLeftEdge) {
    const std::string text = "ABCDEFGHIJKLMNOPQRSTUVWXYz";
    const DemoRun run = run_text(text, 7 * 14 + 1, Shape::Dot, Shape::Dot);
    ASSERT_EQ(run.shots.size(), 7U * 14 + 1);
    int16_t index = 0;
    for (size_t frame = 0; frame < run.shots.size(); ++frame) {
        const Shot& shot = run.shots[frame];
        if (frame % 7 == 0) {
            // At speed 5 the next slot reaches the edge every seventh frame
            const size_t read = frame / 7;
            const size_t reader = read % 10;
            ++index;
            EXPECT_EQ(shot.slots[reader].glyph, glyph_of_letter(text[read])) << "frame " << frame;
            EXPECT_EQ(shot.slots[reader].x, 345) << "frame " << frame;
        }
        EXPECT_EQ(shot.text_index, index) << "frame " << frame;
    }
}

TEST(Row, ChangingTheSpeedKeepsTheSlots35ApartAndReadsOneAtATime) {
    // Given the speed raised to 32, lowered to 3 and raised again
    std::vector<run::ScriptedKey> keys;
    for (int f = 1; f <= 27; ++f) keys.push_back(key(f, pc::KEY_PLUS));
    for (int f = 40; f <= 68; ++f) keys.push_back(key(f, pc::KEY_MINUS));
    for (int f = 80; f <= 86; ++f) keys.push_back(key(f * 2 - 80, pc::KEY_PLUS));
    std::string text;
    for (int i = 0; i < 6; ++i) text += "ABCDEFGHIJKLMNOPQRSTUVWXY";
    text += "z";
    const DemoRun run = run_text(text, 110, Shape::Dot, Shape::Dot, keys);
    ASSERT_EQ(run.shots.size(), 110U);
    EXPECT_EQ(run.shots[39].scroll_speed, 32);
    size_t next_reader = 1;  // slot 0 read in the first frame
    for (size_t frame = 1; frame < run.shots.size(); ++frame) {
        const Shot& before = run.shots[frame - 1];
        const Shot& shot = run.shots[frame];
        for (size_t i = 0; i < 10; ++i) {
            EXPECT_EQ((shot.slots[(i + 1) % 10].x - shot.slots[i].x + 350) % 350, 35)
                << "frame " << frame << " slot " << i;
        }
        const int reads = shot.text_index - before.text_index;
        ASSERT_TRUE(reads == 0 || reads == 1) << "frame " << frame;
        for (size_t i = 0; i < 10; ++i) {
            // Only a slot that read wraps to the right edge
            const bool wrapped = shot.slots[i].x > before.slots[i].x;
            EXPECT_EQ(wrapped, reads == 1 && i == next_reader)
                << "frame " << frame << " slot " << i;
        }
        if (reads == 1) next_reader = (next_reader + 1) % 10;
    }
}

TEST(Row, AtSpeedZeroTheRowStandsWhileTheWaveMoves) {
    // Given five presses of - in the first five passes (5, 4, 3, 2, 1, 0)
    std::vector<run::ScriptedKey> keys;
    for (int f = 0; f < 5; ++f) keys.push_back(key(f, pc::KEY_MINUS));
    keys.push_back(key(41, pc::KEY_PLUS));
    const DemoRun run = run_text("ABCDEFGHIJKLMNOPz", 44, Shape::Dot, Shape::Dot, keys);
    ASSERT_EQ(run.shots.size(), 44U);
    ASSERT_EQ(run.shots[4].scroll_speed, 0);
    for (size_t frame = 5; frame <= 41; ++frame) {
        const Shot& before = run.shots[frame - 1];
        const Shot& shot = run.shots[frame];
        EXPECT_EQ(positions(shot), positions(before)) << "frame " << frame;
        EXPECT_EQ(shot.text_index, before.text_index) << "frame " << frame;
        EXPECT_EQ(shot.wave_phase, (before.wave_phase + 356) % 360) << "frame " << frame;
    }
    // The letters stay in their columns but bob on the wave
    EXPECT_NE(run.shots[10].picture, run.shots[25].picture);
    // And after + the row moves one pixel per frame
    for (size_t i = 0; i < 10; ++i) {
        const int16_t x = run.shots[42].slots[i].x;
        const int16_t before = run.shots[41].slots[i].x;
        EXPECT_TRUE(x == before - 1 || (before == 0 && x == 349)) << "slot " << i;
    }
}

TEST(Row, ZShowsOneBlankAndTheTextStartsAgain) {
    // Given true blanks and dotted letters
    const DemoRun run = run_text("ABz", 22, Shape::None, Shape::Dot);
    ASSERT_EQ(run.shots.size(), 22U);
    // When slot 2 reads z in frame 14
    const Shot& z = run.shots[14];
    EXPECT_EQ(z.slots[2].glyph, 0);
    EXPECT_EQ(z.slots[2].x, 345) << "z takes a place in the row";
    EXPECT_EQ(z.text_index, 0);
    // Then slot 3 reads the first byte again
    const Shot& again = run.shots[21];
    EXPECT_EQ(again.slots[3].glyph, glyph_of_letter('A'));
    EXPECT_EQ(again.text_index, 1);
    // And of the three slots that have read, only A and B show
    EXPECT_EQ(letter_pixels(run.shots[21].picture), 2 * 3);
}

TEST(Row, BytesWithoutAGlyphShowAsBlanks) {
    // Given a text with bytes whose code minus 64 lies outside the font
    const DemoRun run = run_text(
        "A#\x80\xFF"
        "Bz",
        36, Shape::None, Shape::Dot);
    ASSERT_EQ(run.shots.size(), 36U);
    const Shot& shot = run.shots[35];
    EXPECT_EQ(shot.slots[1].glyph, 0);
    EXPECT_EQ(shot.slots[2].glyph, 0);
    EXPECT_EQ(shot.slots[3].glyph, 0);
    EXPECT_EQ(shot.slots[4].glyph, glyph_of_letter('B'));
    // Only A and B are drawn
    EXPECT_EQ(letter_pixels(shot.picture), 2 * 3);
}

// --- Commands ----------------------------------------------------------------

TEST(Commands, FlatAndFullWaveActAtOnceAndTakeNoPlaceInTheRow) {
    // Reads at speed 5: A in frame 0, B in 7, f in 14, C in 15, g in 22, D in 23
    const DemoRun run = run_text("ABfCgDz", 24, Shape::Dot, Shape::Dot);
    ASSERT_EQ(run.shots.size(), 24U);
    const std::vector<Shot>& s = run.shots;
    // f: the row does not move in its frame, and the same slot reads C next
    EXPECT_EQ(positions(s[14]), positions(s[13]));
    EXPECT_EQ(s[14].wave_amplitude, 0);
    EXPECT_EQ(s[14].slots[2].glyph, 0);
    EXPECT_EQ(s[15].slots[2].glyph, glyph_of_letter('C'));
    EXPECT_EQ(s[15].slots[2].x, 345);
    // g: likewise with D
    EXPECT_EQ(positions(s[22]), positions(s[21]));
    EXPECT_EQ(s[22].wave_amplitude, 100);
    EXPECT_EQ(s[23].slots[3].glyph, glyph_of_letter('D'));
    // The frame of f is still drawn on the wave; from the next one the row is level
    EXPECT_NE(letter_rows(s[14].picture), std::make_pair(50, 50));
    for (size_t frame = 15; frame <= 22; ++frame) {
        EXPECT_EQ(letter_rows(s[frame].picture), std::make_pair(50, 50)) << "frame " << frame;
    }
    EXPECT_NE(letter_rows(s[23].picture), std::make_pair(50, 50));
}

TEST(Commands, RampDownThenUpTakesFiftyFramesEachWithTheRowStanding) {
    // Given b and c as the first bytes, read by slot 0 in frames 0 and 50
    const DemoRun run = run_text("bcKz", 101, Shape::Dot, Shape::Dot);
    ASSERT_EQ(run.shots.size(), 101U);
    const std::vector<Shot>& s = run.shots;
    for (int frame = 0; frame <= 100; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const Shot& shot = s[static_cast<size_t>(frame)];
        const int expected = frame < 50 ? 98 - 2 * frame : std::min(100, 2 + 2 * (frame - 50));
        EXPECT_EQ(shot.wave_amplitude, expected);
        EXPECT_EQ(shot.ramp_step, frame < 49 ? -1 : frame == 49 || frame >= 99 ? 0 : 1);
        EXPECT_EQ(shot.text_index, frame < 50 ? 1 : frame < 100 ? 2 : 3);
        if (frame < 100) {
            EXPECT_EQ(positions(shot), rest_positions());
        }
        // The wave runs at 8 degrees a frame while the ramp runs, 4 otherwise
        const int before = frame == 0 ? 0 : s[static_cast<size_t>(frame - 1)].wave_phase;
        const int step = frame == 0 || frame == 50 || frame == 100 ? 4 : 8;
        EXPECT_EQ(shot.wave_phase, (before - step + 360) % 360);
    }
    EXPECT_EQ(s[100].slots[0].glyph, glyph_of_letter('K'));
    EXPECT_EQ(s[100].slots[0].x, 345);

    // At half amplitude the wave's height is truncated toward zero
    const Shot& half = s[24];
    ASSERT_EQ(half.wave_amplitude, 50);
    for (int i = 1; i < 10; ++i) {
        const int p = (35 * i + half.wave_phase) % 360;
        const int y = wave(p) * 50 / 100 + 50;
        EXPECT_TRUE(has_wide_pixel(s[25].picture, 35 * i - 20, y)) << "slot " << i;
    }
    // And at amplitude 0 the row is level
    EXPECT_EQ(letter_rows(s[50].picture), std::make_pair(50, 50));
}

struct FlyOffCase {
    const char* name;
    const char* text;
    int pause_frame;  // the frame in which a is read
    int lowest_start;
    int falling_frames;  // frames in which the highest letter is drawn
};

class PauseThenFlyOff : public ::testing::TestWithParam<FlyOffCase> {};

TEST_P(PauseThenFlyOff, RowStandsUntilThePauseEndsThenTheLettersFall) {
    const FlyOffCase& c = GetParam();
    const int a = c.pause_frame;
    const int fly = a + 111;                         // first frame of the fly-off
    const int closing = fly + c.falling_frames + 1;  // after one frame without letters
    const DemoRun run = run_text(c.text, closing + 2, Shape::Bar, Shape::Bar);
    ASSERT_EQ(run.shots.size(), static_cast<size_t>(closing + 2));
    const std::vector<Shot>& s = run.shots;
    const auto at = [&s](int frame) -> const Shot& { return s[static_cast<size_t>(frame)]; };

    // The pause: nine letters a frame count it down, the row and text stand,
    // the wave runs at 8 degrees a frame
    for (int k = 1; k <= 110; ++k) {
        SCOPED_TRACE("frame " + std::to_string(a + k));
        EXPECT_EQ(at(a + k).pause_count, 999 - 9 * k);
        EXPECT_EQ(positions(at(a + k)), positions(at(a)));
        EXPECT_EQ(at(a + k).text_index, at(a).text_index);
        EXPECT_EQ(at(a + k).wave_phase, (at(a + k - 1).wave_phase + 352) % 360);
    }

    // The fall: every letter moves 3 rows a frame from where the wave held it
    const int16_t text_after_d = static_cast<int16_t>(at(a).text_index + 1);
    const int16_t phase = at(fly).wave_phase;
    EXPECT_EQ(phase, (at(a + 110).wave_phase + 356) % 360);
    int lowest = 216;
    for (size_t i = 0; i < 10; ++i) {
        const int p = (35 * static_cast<int>(i) + phase) % 360;
        const int start = wave(p) * at(a).wave_amplitude / 100 + 50;
        lowest = std::min(lowest, start);
        EXPECT_EQ(at(fly).slots[i].fly_y, start + 3) << "slot " << i;
        EXPECT_EQ(at(fly).slots[i].fly_spin, tilt(p) + 5) << "slot " << i;
        const int falls = (216 - start + 2) / 3;
        EXPECT_EQ(at(fly + falls - 1).slots[i].fly_y, start + 3 * falls) << "slot " << i;
        EXPECT_EQ(at(fly + c.falling_frames).slots[i].fly_y, start + 3 * falls) << "slot " << i;
    }
    EXPECT_EQ(lowest, c.lowest_start);
    for (int frame = fly; frame < closing; ++frame) {
        EXPECT_EQ(at(frame).text_index, text_after_d) << "frame " << frame;
        EXPECT_EQ(at(frame).wave_phase, phase) << "frame " << frame;
        EXPECT_EQ(at(frame).pause_count, 0) << "frame " << frame;
    }
    EXPECT_EQ(letter_pixels(at(closing - 1).picture), 0) << "the frame without letters";

    // The pass of the fly-off closes without a new page: the display shows
    // the picture of the fly-off's second-to-last frame again (the last
    // letters are below the screen by then; the stars tell the frames apart)
    EXPECT_TRUE(at(closing).picture == at(closing - 2).picture);
    EXPECT_FALSE(at(closing).picture == at(closing - 1).picture);
    EXPECT_EQ(positions(at(closing)), rest_positions());
    for (const demo::LetterSlot& slot : at(closing).slots) EXPECT_EQ(slot.glyph, 0);

    // Then the row runs again from the left edge with the byte after d
    const Shot& next = at(closing + 1);
    EXPECT_EQ(next.slots[0].glyph, glyph_of_letter('K'));
    EXPECT_EQ(next.slots[0].x, 345);
    EXPECT_EQ(next.text_index, text_after_d + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Amplitudes, PauseThenFlyOff,
    ::testing::Values(
        // Flat: every letter starts at row 50 and falls for 56 frames
        FlyOffCase{"Flat", "fadKz", 1, 50, 56},
        // Full: slot 2 stands at the wave's crest, row 20, and falls for 66 frames
        FlyOffCase{"Full", "adKz", 0, 20, 66}),
    [](const ::testing::TestParamInfo<FlyOffCase>& info) { return std::string(info.param.name); });

TEST(FlyOff, FlatLettersFallStraightDownWithoutTurning) {
    // Given the flat case: a in frame 1, the fall from frame 112
    const DemoRun run = run_text("fadKz", 112 + 57, Shape::Bar, Shape::Bar);
    ASSERT_EQ(run.shots.size(), 112U + 57);
    for (int j = 0; j < 56; ++j) {
        // Upright bars from 15 rows above the letters' row down to it, until
        // the bars' tops too have passed the last row
        const pc::Picture& picture = run.shots[static_cast<size_t>(112 + j)].picture;
        const auto rows = 35 + 3 * j <= 199 ? std::make_pair(35 + 3 * j, std::min(50 + 3 * j, 199))
                                            : std::make_pair(-1, -1);
        EXPECT_EQ(letter_rows(picture), rows) << "falling frame " << j;
    }
    // Slot 1 is drawn first at its own x - 20, then drifts by its spin
    const Shot& first = run.shots[112];
    EXPECT_TRUE(has_wide_pixel(first.picture, 35 - 20, 50));
    EXPECT_EQ(first.slots[1].x, 35 - 20 + tilt((35 + first.wave_phase) % 360) % 5 - 2);
}

TEST(FlyOff, LettersDriftWithTheSignOfTheirSpin) {
    // Given the full wave at phase 192 when d is read in frame 111: slot 5
    // stands at angle 7, tilt -27, slot 0 at angle 192, tilt 28
    const DemoRun run = run_text("adKz", 111 + 12, Shape::Bar, Shape::Bar);
    ASSERT_EQ(run.shots.size(), 111U + 12);
    const auto x = [&run](int falling_frame, size_t slot) {
        return run.shots[static_cast<size_t>(111 + falling_frame)].slots[slot].x;
    };
    ASSERT_EQ(run.shots[111].wave_phase, 192);
    // Spin -27, -22, ... -2 gives remainders -2 and a drift of 4 to the left;
    // from spin 3 on, 1 to the right
    for (int j = 0; j < 6; ++j) EXPECT_EQ(x(j, 5), 175 - 20 - 4 * (j + 1)) << "frame " << j;
    for (int j = 6; j < 12; ++j) EXPECT_EQ(x(j, 5), 175 - 20 - 24 + (j - 5)) << "frame " << j;
    // Slot 0 stood at x 0, unseen, and falls from x -20 with spin 28: 1 pixel
    // to the right a frame
    for (int j = 0; j < 12; ++j) EXPECT_EQ(x(j, 0), -20 + (j + 1)) << "frame " << j;
}

TEST(FlyOff, KeysPressedDuringItAreTakenOnePerPassAfterIt) {
    // Given + + Esc pressed while the letters fall (frames 111 to 177)
    const std::vector<run::ScriptedKey> keys{key(120, pc::KEY_PLUS), key(125, pc::KEY_PLUS),
                                             key(130, pc::KEY_ESC)};
    const DemoRun run = run_text("adKz", 400, Shape::Bar, Shape::Bar, keys);
    // Then none is read during the fall; the fly-off's own pass takes the
    // first, the next passes the others, and Esc ends the demo after its pass
    EXPECT_TRUE(run.outcome.demo_ended);
    ASSERT_EQ(run.shots.size(), 181U);
    for (size_t frame = 111; frame <= 177; ++frame) {
        EXPECT_EQ(run.shots[frame].scroll_speed, 5) << "frame " << frame;
    }
    EXPECT_EQ(run.shots[178].scroll_speed, 6);
    EXPECT_EQ(run.shots[179].scroll_speed, 7);
}

// --- The built-in text on the row ---------------------------------------------

TEST(BuiltinTextOnTheRow, CommandsFindTheTenCharactersBeforeThemInTheRow) {
    // Given the built-in text, with the commands that stop the row or flatten the wave
    const std::span<const uint8_t> text = demo::builtin_scroll_text();
    const std::vector<int> commands{57, 70, 188, 200, 253, 265};
    testing_support::TempDir dir;
    testing_support::write_data_set(dir.path(), {});
    run::HeadlessRun run;
    run.data_dir = dir.path();
    run.frames = 3000;
    run.console = [](std::string_view) {};
    std::vector<std::vector<int16_t>> rows(commands.size());
    testing_support::run_on_the_demo(run, [&](int, const pc::Picture&) {
        for (size_t c = 0; c < commands.size(); ++c) {
            if (the_demo().text_index != commands[c] + 1 || !rows[c].empty()) continue;
            // When one is read, the row from left to right
            std::array<demo::LetterSlot, demo::SLOT_COUNT> slots = the_demo().letter_slots;
            std::sort(
                slots.begin(), slots.end(),
                [](const demo::LetterSlot& a, const demo::LetterSlot& b) { return a.x < b.x; });
            for (const demo::LetterSlot& slot : slots) rows[c].push_back(slot.glyph);
        }
    });
    // Then it holds the ten characters before the command, the oldest at the
    // left edge: a word centred for the pauses and ramps, blanks for f
    for (size_t c = 0; c < commands.size(); ++c) {
        const auto at = static_cast<size_t>(commands[c]);
        ASSERT_EQ(rows[c].size(), 10U) << "byte " << at << " was not reached";
        std::vector<int16_t> expected;
        for (size_t i = at - 10; i < at; ++i) expected.push_back(demo::glyph_for_byte(text[i]));
        EXPECT_EQ(rows[c], expected) << "byte " << at;
    }
}

}  // namespace
