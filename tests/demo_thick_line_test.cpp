// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The thick-line rasterizer: the per-line steps, the row-by-row walk with its
// carries and truncations, the clipping of wide pixels and the register
// sequence each pixel is written with.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "pc/graphics.hpp"
#include "pc/machine.hpp"
#include "planar/primitives.hpp"
#include "planar/thick_line.hpp"
#include "support/demo_under_test.hpp"
#include "support/drawing.hpp"
#include "support/fixtures.hpp"

namespace {

using testing_support::the_demo;

using testing_support::colour_at;
using testing_support::lit_pixels;
using testing_support::Pixel;
using testing_support::Pixels;

constexpr uint16_t LINE_COLOUR = 0x0C;

class ThickLine : public ::testing::Test {
  protected:
    void SetUp() override { testing_support::prepare_drawing_page(); }

    // Nothing written past page 0 (rows 200 and on, the other pages).
    static bool beyond_page_untouched() {
        const auto& memory = the_demo().machine.adapter.memory();
        for (uint32_t offset = demo::PAGE_BYTES; offset < memory.size(); ++offset) {
            if (memory[offset] != 0) return false;
        }
        return true;
    }

    static Pixels wide_pixels(const std::vector<Pixel>& origins) {
        Pixels lit;
        for (auto [x, y] : origins) {
            for (int i = 0; i < 3; ++i) lit.insert({x + i, y});
        }
        return lit;
    }

    static Pixels row_of(const Pixels& lit, int y) {
        Pixels row;
        for (const Pixel& p : lit) {
            if (p.second == y) row.insert(p);
        }
        return row;
    }

    static Pixels row_span(int first_x, int last_x, int y) {
        Pixels lit;
        for (int x = first_x; x <= last_x; ++x) lit.insert({x, y});
        return lit;
    }
};

// --- line_steps ------------------------------------------------------------

TEST(LineSteps, StepIsTheInclusiveColumnToRowRatioWithTheTruncatedReciprocal) {
    struct Case {
        int16_t start_x, end_x, start_y, end_y;
        demo::LineSteps expected;
    };
    const Case cases[] = {
        {0, 9, 0, 3, {32766, 2, 2, 1}},           // 10 columns, 4 rows: 16383 x 2
        {9, 0, 0, 3, {32766, -2, 2, -1}},         // the same leaning left
        {0, 10, 0, 2, {43690, 3, 3, 1}},          // 11 / 3: 21845 x 2
        {0, 3, 0, 9, {26212, 0, 0, 1}},           // steep: 6553 x 4
        {0, 98, 0, 49, {64190, 1, 1, 1}},         // 99 / 50: 1310 x 49
        {0, 30, 0, 9, {6553, 3, 3, 1}},           // 31 / 10
        {20, 10, 10, 10, {0, -11, 11, -1}},       // one row: all whole step
        {7, 7, -5, 40, {0, 0, 0, 0}},             // vertical
        {-100, 300, -50, 250, {21700, 1, 1, 1}},  // 401 / 301: 217 x 100
    };
    for (const Case& c : cases) {
        const demo::LineSteps steps = demo::line_steps(c.start_x, c.end_x, c.start_y, c.end_y);
        SCOPED_TRACE(testing::Message() << "(" << c.start_x << ", " << c.start_y << ") to ("
                                        << c.end_x << ", " << c.end_y << ")");
        EXPECT_EQ(steps.fraction, c.expected.fraction);
        EXPECT_EQ(steps.whole_step, c.expected.whole_step);
        EXPECT_EQ(steps.run_length, c.expected.run_length);
        EXPECT_EQ(steps.direction, c.expected.direction);
    }
}

TEST(LineSteps, SpansThatDoNotFitSixteenBitsGiveNoStepInsteadOfDividingByZero) {
    // 65536 rows or 65536 columns wrap to 0 in 16 bits.
    const demo::LineSteps tall = demo::line_steps(0, 5, -32768, 32767);
    EXPECT_EQ(tall.fraction, 0);
    EXPECT_EQ(tall.run_length, 0);
    EXPECT_EQ(tall.whole_step, 0);
    const demo::LineSteps wide = demo::line_steps(-32768, 32767, 0, 0);
    EXPECT_EQ(wide.fraction, 0);
    EXPECT_EQ(wide.run_length, 0);
    EXPECT_EQ(wide.whole_step, 0);
}

// --- draw_thick_line: the walk ----------------------------------------------

struct OriginCase {
    const char* name;
    int16_t x1, y1, x2, y2;
    std::vector<Pixel> origins;
};

class LineOrigins : public ThickLine, public ::testing::WithParamInterface<OriginCase> {};

TEST_P(LineOrigins, ColoursExactlyTheWidePixelsOfItsOrigins) {
    // Given an empty page, when the line is drawn
    const OriginCase& c = GetParam();
    the_demo().draw_thick_line(c.x1, c.y1, c.x2, c.y2, LINE_COLOUR);
    // Then the page holds the three pixels of each origin, and nothing else
    EXPECT_EQ(lit_pixels(), wide_pixels(c.origins));
    for (const Pixel& pixel : wide_pixels(c.origins)) {
        ASSERT_EQ(colour_at(pixel.first, pixel.second), LINE_COLOUR);
    }
    EXPECT_TRUE(beyond_page_untouched());
}

INSTANTIATE_TEST_SUITE_P(
    Walk, LineOrigins,
    testing::Values(
        // The carry on the third step lengthens row 3 to three origins.
        OriginCase{"shallow_right",
                   0,
                   0,
                   9,
                   3,
                   {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {7, 3}, {8, 3}, {9, 3}}},
        OriginCase{"shallow_left",
                   9,
                   0,
                   0,
                   3,
                   {{9, 0}, {8, 0}, {7, 1}, {6, 1}, {5, 2}, {4, 2}, {2, 3}, {1, 3}, {0, 3}}},
        OriginCase{
            "carry_into_last_row",
            0,
            0,
            10,
            2,
            {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 1}, {7, 2}, {8, 2}, {9, 2}, {10, 2}}},
        OriginCase{
            "steep",
            0,
            0,
            3,
            9,
            {{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 6}, {2, 7}, {3, 8}, {3, 9}}},
        // 5 columns over 15 rows: the accumulator reaches exactly 65535 on the
        // third step, which is no carry; the carries come on steps 4, 7, 10, 13.
        OriginCase{"accumulator_full_without_carry",
                   0,
                   0,
                   4,
                   14,
                   {{0, 0},
                    {0, 1},
                    {0, 2},
                    {0, 3},
                    {1, 4},
                    {1, 5},
                    {1, 6},
                    {2, 7},
                    {2, 8},
                    {2, 9},
                    {3, 10},
                    {3, 11},
                    {3, 12},
                    {4, 13},
                    {4, 14}}},
        OriginCase{"single_point", 40, 60, 40, 60, {{40, 60}}},
        OriginCase{"horizontal",
                   10,
                   10,
                   20,
                   10,
                   {{10, 10},
                    {11, 10},
                    {12, 10},
                    {13, 10},
                    {14, 10},
                    {15, 10},
                    {16, 10},
                    {17, 10},
                    {18, 10},
                    {19, 10},
                    {20, 10}}},
        OriginCase{"vertical",
                   10,
                   10,
                   10,
                   20,
                   {{10, 10},
                    {10, 11},
                    {10, 12},
                    {10, 13},
                    {10, 14},
                    {10, 15},
                    {10, 16},
                    {10, 17},
                    {10, 18},
                    {10, 19},
                    {10, 20}}},
        // Origins -5 to -3 and -2, -1 are dropped whole.
        OriginCase{"left_edge", -5, 10, 5, 12, {{0, 11}, {2, 12}, {3, 12}, {4, 12}, {5, 12}}},
        OriginCase{"right_edge", 316, 50, 330, 50, {{316, 50}}},
        OriginCase{"below_screen",
                   100,
                   190,
                   100,
                   210,
                   {{100, 190},
                    {100, 191},
                    {100, 192},
                    {100, 193},
                    {100, 194},
                    {100, 195},
                    {100, 196},
                    {100, 197},
                    {100, 198},
                    {100, 199}}},
        OriginCase{"above_screen", 50, -3, 50, 1, {{50, 0}, {50, 1}}},
        OriginCase{"off_screen", -40, -10, 400, -2, {}}),
    [](const testing::TestParamInfo<OriginCase>& info) { return std::string(info.param.name); });

struct RowSpan {
    int y, first_x, last_x;  // the pixels the line colours on row y
};

struct ShortLineCase {
    const char* name;
    int16_t x1, y1, x2, y2;
    std::vector<RowSpan> rows;
    std::vector<Pixel> dark;  // pixels toward the end column that stay black
};

class ShortLine : public ThickLine, public ::testing::WithParamInterface<ShortLineCase> {};

TEST_P(ShortLine, TruncationStopsItShortOfItsEndColumn) {
    // Given an empty page, when the line is drawn
    const ShortLineCase& c = GetParam();
    the_demo().draw_thick_line(c.x1, c.y1, c.x2, c.y2, LINE_COLOUR);
    // Then its last rows end before the end column's wide pixel would
    const Pixels lit = lit_pixels();
    for (const RowSpan& row : c.rows) {
        EXPECT_EQ(row_of(lit, row.y), row_span(row.first_x, row.last_x, row.y)) << "row " << row.y;
    }
    for (const Pixel& p : c.dark) EXPECT_EQ(colour_at(p.first, p.second), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ShortLine,
    ::testing::Values(
        // Row 48 has the origins 95 and 96, row 49 only 96.
        ShortLineCase{
            "to_98_49", 0, 0, 98, 49, {{48, 95, 98}, {49, 96, 98}}, {{99, 49}, {100, 49}}},
        // Three origins per row, ending with 27, 28 and 29.
        ShortLineCase{"to_30_9", 0, 0, 30, 9, {{9, 27, 31}}, {{32, 9}}}),
    [](const testing::TestParamInfo<ShortLineCase>& info) { return std::string(info.param.name); });

// The walk in closed form: row k begins at start + direction * (k q + carries(k)),
// carries(k) = k * fraction / 65536, and holds q origins on row 0 and
// q + carries(k) - carries(k - 1) after, at least one.
Pixels closed_form_line(int x1, int y1, int x2, int y2) {
    const bool first_is_upper = y1 < y2;
    const int sx = first_is_upper ? x1 : x2, sy = first_is_upper ? y1 : y2;
    const int ex = first_is_upper ? x2 : x1, ey = first_is_upper ? y2 : y1;
    const int direction = sx == ex ? 0 : (sx < ex ? 1 : -1);
    const int width = std::abs(ex - sx) + 1, rows = ey - sy + 1;
    const int q = direction == 0 ? 0 : width / rows;
    const long fraction = direction == 0 ? 0 : (65535 / rows) * (width % rows);
    const auto carries = [fraction](long k) { return k * fraction / 65536; };
    Pixels lit;
    for (int k = 0; k < rows; ++k) {
        const long begin = sx + direction * (k * q + carries(k));
        long count = k == 0 ? q : q + carries(k) - carries(k - 1);
        if (count < 1) count = 1;
        for (long i = 0; i < count; ++i) {
            const long origin = begin + direction * i;
            const int y = sy + k;
            if (origin < 0 || origin > 316 || y < 0 || y > 199) continue;
            for (int j = 0; j < 3; ++j) lit.insert({static_cast<int>(origin) + j, y});
        }
    }
    return lit;
}

TEST_F(ThickLine, EveryLineMatchesTheClosedFormAndIgnoresTheOrderOfItsEnds) {
    // Lines of every slant and length around and across the screen edges.
    uint32_t state = 0x2468ACE1u;
    const auto next = [&state](int low, int high) {
        state = state * 1103515245u + 12345u;
        return low + static_cast<int>((state >> 8) % static_cast<uint32_t>(high - low + 1));
    };
    for (int n = 0; n < 150; ++n) {
        const auto x1 = static_cast<int16_t>(next(-30, 350)),
                   y1 = static_cast<int16_t>(next(-20, 220));
        const auto x2 = static_cast<int16_t>(n % 3 == 0 ? x1 + next(-6, 6) : next(-30, 350));
        const auto y2 = static_cast<int16_t>(n % 4 == 0 ? y1 : next(-20, 220));
        SCOPED_TRACE(testing::Message()
                     << "(" << x1 << ", " << y1 << ") to (" << x2 << ", " << y2 << ")");
        const Pixels expected = closed_form_line(x1, y1, x2, y2);
        pc::graphics::clear_screen(the_demo().machine);
        the_demo().draw_thick_line(x1, y1, x2, y2, LINE_COLOUR);
        ASSERT_EQ(lit_pixels(), expected);
        pc::graphics::clear_screen(the_demo().machine);
        the_demo().draw_thick_line(x2, y2, x1, y1, LINE_COLOUR);
        ASSERT_EQ(lit_pixels(), expected);
    }
}

TEST_F(ThickLine, HorizontalLineIsPlottedFromItsSecondPointLeftwards) {
    // Equal rows make the second point the start, so the last pixel written
    // is x = 12 (origin 10) and its bit mask is left in the adapter.
    the_demo().draw_thick_line(10, 10, 20, 10, LINE_COLOUR);
    EXPECT_EQ(the_demo().machine.adapter.graphics_register(pc::GC_BIT_MASK), 0x80 >> (12 % 8));
    EXPECT_EQ(the_demo().machine.adapter.graphics_register(pc::GC_MODE), 0x02);
    // Swapped, (20, 10) to (10, 10) starts at (10, 10) and ends on pixel 22.
    the_demo().draw_thick_line(20, 10, 10, 10, LINE_COLOUR);
    EXPECT_EQ(the_demo().machine.adapter.graphics_register(pc::GC_BIT_MASK), 0x80 >> (22 % 8));
}

struct ColourCase {
    const char* name;
    uint16_t colour;
    int planes;  // the colour the pixels take
};

class LineColour : public ThickLine, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(LineColour, OnlyTheLowFourBitsReachThePlanes) {
    // Given a colour with bits above the low four, when a line is drawn in it
    const ColourCase& c = GetParam();
    the_demo().draw_thick_line(30, 40, 70, 52, c.colour);
    // Then it covers the same pixels as any line, all in the low four bits' colour
    const Pixels lit = lit_pixels();
    EXPECT_EQ(lit, closed_form_line(30, 40, 70, 52));
    for (const Pixel& p : lit) ASSERT_EQ(colour_at(p.first, p.second), c.planes);
}

INSTANTIATE_TEST_SUITE_P(HighBits, LineColour,
                         ::testing::Values(ColourCase{"colour_1Ch", 0x1C, 0x0C},
                                           ColourCase{"colour_F3h", 0xF3, 0x03},
                                           ColourCase{"colour_A509h", 0xA509, 0x09}),
                         [](const testing::TestParamInfo<ColourCase>& info) {
                             return std::string(info.param.name);
                         });

// --- the limits of the 16-bit walk --------------------------------------------

TEST_F(ThickLine, LinesWhoseSpanDoesNotFitSixteenBitsAreNotDrawn) {
    // A lower end on row 32767 would need the row counter to pass 32767, and
    // 65536 columns wrap to none: such lines are rejected whole.
    the_demo().draw_thick_line(10, 0, 10, 32767, LINE_COLOUR);
    the_demo().draw_thick_line(12, 32767, 12, -32768, LINE_COLOUR);
    the_demo().draw_thick_line(-32768, 5, 32767, 5, LINE_COLOUR);
    the_demo().draw_thick_line(32767, 6, -32768, 6, LINE_COLOUR);
    EXPECT_TRUE(lit_pixels().empty());
    EXPECT_TRUE(beyond_page_untouched());
}

TEST_F(ThickLine, TheLargestSpansThatFitAreStillDrawn) {
    // Given lines at the very edge of the 16-bit range
    the_demo().draw_thick_line(20, 0, 20, 32766, LINE_COLOUR);       // lowest permitted end row
    the_demo().draw_thick_line(-32767, 7, 32767, 7, LINE_COLOUR);    // 65535 columns
    the_demo().draw_thick_line(40, -32768, 40, 32766, LINE_COLOUR);  // 65535 rows
    // Then their on-screen parts are there
    Pixels expected = row_span(0, 318, 7);
    for (int y = 0; y < 200; ++y) {
        for (int x : {20, 21, 22, 40, 41, 42}) expected.insert({x, y});
    }
    EXPECT_EQ(lit_pixels(), expected);
    EXPECT_TRUE(beyond_page_untouched());
}

// --- plot_wide_pixel ----------------------------------------------------------

struct ClipCase {
    const char* name;
    int16_t x, y;
    std::vector<Pixel> coloured;
};

class WidePixelClip : public ThickLine, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(WidePixelClip, IsWholeOnItsOrigin) {
    // Given a bit mask that no pixel write leaves
    const ClipCase& c = GetParam();
    pc::out_word(the_demo().machine, pc::GRAPHICS_INDEX, 0x5A08);
    // When a wide pixel is plotted at the origin
    the_demo().plot_wide_pixel(c.x, c.y, LINE_COLOUR);
    // Then all three of its pixels are coloured, or none
    EXPECT_EQ(lit_pixels(), Pixels(c.coloured.begin(), c.coloured.end()));
    EXPECT_TRUE(beyond_page_untouched());
    // and a dropped one does not touch the registers either
    if (c.coloured.empty()) {
        EXPECT_EQ(the_demo().machine.adapter.graphics_register(pc::GC_BIT_MASK), 0x5A);
        EXPECT_EQ(the_demo().machine.adapter.graphics_register(pc::GC_MODE), 0x00);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Origins, WidePixelClip,
    ::testing::Values(ClipCase{"last_origin_316", 316, 80, {{316, 80}, {317, 80}, {318, 80}}},
                      // Its pixels 317 to 319 are on the screen, but the origin is not.
                      ClipCase{"origin_317_dropped", 317, 80, {}},
                      ClipCase{"origin_318_dropped", 318, 80, {}},
                      ClipCase{"first_origin_0", 0, 80, {{0, 80}, {1, 80}, {2, 80}}},
                      ClipCase{"origin_minus1_dropped", -1, 80, {}},
                      ClipCase{"origin_minus2_dropped", -2, 80, {}},
                      ClipCase{"top_row", 5, 0, {{5, 0}, {6, 0}, {7, 0}}},
                      ClipCase{"bottom_row", 5, 199, {{5, 199}, {6, 199}, {7, 199}}},
                      ClipCase{"row_minus1_dropped", 5, -1, {}},
                      ClipCase{"row_200_dropped", 5, 200, {}},
                      ClipCase{"far_corner_dropped", -32768, 32767, {}}),
    [](const testing::TestParamInfo<ClipCase>& info) { return std::string(info.param.name); });

TEST_F(ThickLine, EachPixelOfAWidePixelIsWrittenOnItsOwnThroughTheLatches) {
    // Given a byte whose other pixels already hold distinct colours
    for (int16_t x = 8; x < 16; ++x) the_demo().plot_pixel(x, 30, static_cast<uint16_t>(x - 7));
    // When a wide pixel covers three pixels in its middle
    the_demo().plot_wide_pixel(10, 30, LINE_COLOUR);
    // Then those three change, the other five keep their colours
    const int expected[] = {1, 2, LINE_COLOUR, LINE_COLOUR, LINE_COLOUR, 6, 7, 8};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(colour_at(8 + i, 30), expected[i]) << "x " << 8 + i;
    // and the adapter holds the single-bit mask of the last pixel, x = 12, in write mode 2
    EXPECT_EQ(the_demo().machine.adapter.graphics_register(pc::GC_BIT_MASK), 0x08);
    EXPECT_EQ(the_demo().machine.adapter.graphics_register(pc::GC_MODE), 0x02);
}

TEST_F(ThickLine, WidePixelAcrossAByteBoundaryWritesBothBytes) {
    the_demo().plot_wide_pixel(6, 3, 0x09);  // pixels 6, 7 | 8
    EXPECT_EQ(the_demo().machine.adapter.plane_byte(0, 120), 0x03);
    EXPECT_EQ(the_demo().machine.adapter.plane_byte(3, 120), 0x03);
    EXPECT_EQ(the_demo().machine.adapter.plane_byte(0, 121), 0x80);
    EXPECT_EQ(the_demo().machine.adapter.plane_byte(3, 121), 0x80);
    EXPECT_EQ(the_demo().machine.adapter.plane_byte(1, 120), 0);
    EXPECT_EQ(the_demo().machine.adapter.plane_byte(2, 121), 0);
}

TEST_F(ThickLine, WritesGoToThePageNamedByTheVideoSegment) {
    the_demo().set_video_segment(0xA200);  // page 1 at 2000h
    the_demo().draw_thick_line(0, 0, 0, 1, LINE_COLOUR);
    EXPECT_TRUE(lit_pixels().empty());
    EXPECT_EQ(the_demo().machine.adapter.plane_byte(2, 0x2000), 0xE0);
    EXPECT_EQ(the_demo().machine.adapter.plane_byte(3, 0x2000 + 40), 0xE0);
    EXPECT_EQ(the_demo().machine.adapter.plane_byte(0, 0x2000), 0);
}

}  // namespace

// --- plot_wide_pixel against its pixels one at a time ---------------------------

// Where and how a wide pixel is written, against a background of random
// planes and register values that no pixel write leaves.
struct WideSetting {
    int16_t y;
    uint16_t colour;
    uint8_t map_mask;
    uint8_t data_rotate;  // rotate count | logical function << 3
    uint16_t segment;
};

// Nine settings (prime to the eight pixels of a byte), so that across the
// origins every setting meets every position in the byte.
constexpr WideSetting WIDE_SETTINGS[] = {
    {0, LINE_COLOUR, 0x0F, 0x00, 0xA000},   // as the letters draw
    {199, 0x1B, 0x0F, 0x00, 0xA200},        // high bits in the colour, page 1
    {57, 0xFF, 0x05, 0x00, 0xA000},         // two planes enabled
    {120, 0xF3, 0x0E, 0x18, 0xA000},        // XOR with the latches
    {-1, LINE_COLOUR, 0x0F, 0x00, 0xA000},  // row above the screen
    {200, 0x0A, 0x0F, 0x00, 0xA200},        // row below the screen
    {33, 0x05, 0x0B, 0x0B, 0xA000},         // AND, a rotate count that mode 2 ignores
    {140, 0x0E, 0x0F, 0x13, 0xA1FF},        // OR, through a segment 16 bytes below page 0
    {77, 0x09, 0x0F, 0x00, 0x0000},         // no video memory there: only the OUTs count
};

class WidePixelSequence : public ThickLine {
  protected:
    void SetUp() override {
        ThickLine::SetUp();
        uint32_t state = 0x2468ACE1u;
        pc::Adapter& adapter = the_demo().machine.adapter;
        for (uint32_t offset = 0; offset < pc::PLANE_BYTES; ++offset) {
            for (int p = 0; p < 4; ++p) {
                state = state * 1664525u + 1013904223u;
                adapter.set_plane_byte(p, static_cast<uint16_t>(offset),
                                       static_cast<uint8_t>(state >> 24));
            }
        }
    }

    // The adapter as the pixel writes find it: latches, bit mask, read mode
    // and index left by something else, and the setting's map mask and
    // logical function.
    static void set_registers(const WideSetting& s) {
        (void)pc::read_video(the_demo().machine, 0xA000, 0x7777);
        pc::out_word(the_demo().machine, pc::SEQUENCER_INDEX,
                     static_cast<uint16_t>(s.map_mask << 8 | pc::SEQ_MAP_MASK));
        pc::out_word(the_demo().machine, pc::GRAPHICS_INDEX,
                     static_cast<uint16_t>(s.data_rotate << 8 | pc::GC_DATA_ROTATE));
        pc::out_word(the_demo().machine, pc::GRAPHICS_INDEX, 0x5A08);  // bit mask 5Ah
        pc::out_word(the_demo().machine, pc::GRAPHICS_INDEX, 0x0805);  // read mode 1
        pc::out_byte(the_demo().machine, pc::GRAPHICS_INDEX, pc::GC_COLOUR_DONT_CARE);
    }
};

TEST_F(WidePixelSequence, LeavesMemoryLatchesAndRegistersAsItsThreePixelWritesDo) {
    static pc::Adapter background;
    static pc::Adapter expected;
    for (int16_t x = -3; x <= 320; ++x) {
        const WideSetting& s = WIDE_SETTINGS[static_cast<size_t>(x + 3) % std::size(WIDE_SETTINGS)];
        the_demo().set_video_segment(s.segment);
        set_registers(s);
        background = the_demo().machine.adapter;
        // The pixel routine's own sequence for each pixel, clipped as a whole.
        if (x >= 0 && x <= 316 && s.y >= 0 && s.y <= 199) {
            for (int16_t i = 0; i < 3; ++i) {
                the_demo().write_planar_pixel(the_demo().row_table[static_cast<uint16_t>(s.y)],
                                              static_cast<int16_t>(x + i), s.colour);
            }
        }
        expected = the_demo().machine.adapter;
        the_demo().machine.adapter = background;
        the_demo().plot_wide_pixel(x, s.y, s.colour);
        const pc::Adapter& got = the_demo().machine.adapter;
        const std::string where = "origin (" + std::to_string(x) + ", " + std::to_string(s.y) + ")";
        EXPECT_EQ(got.latches(), expected.latches()) << where;
        EXPECT_EQ(got.graphics_register(pc::GC_BIT_MASK),
                  expected.graphics_register(pc::GC_BIT_MASK))
            << where;
        EXPECT_EQ(got.graphics_register(pc::GC_MODE), expected.graphics_register(pc::GC_MODE))
            << where;
        EXPECT_EQ(got.read_port(pc::GRAPHICS_INDEX), expected.read_port(pc::GRAPHICS_INDEX))
            << where;
        EXPECT_TRUE(got == expected) << where << ": memory or an expanded register differs";
    }
}
