// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The glyph renderer: the angle taken from tilt and wave amplitude, the
// integer turn of every point, the segments drawn as thick lines, and fonts
// whose glyph numbers, counts or point indices reach outside the tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "driver/font_files.hpp"
#include "pc/graphics.hpp"
#include "pc/machine.hpp"
#include "planar/primitives.hpp"
#include "planar/thick_line.hpp"
#include "scroller/glyph.hpp"
#include "scroller/scroller.hpp"
#include "support/demo_under_test.hpp"
#include "support/drawing.hpp"
#include "support/fixtures.hpp"

namespace {

using testing_support::the_demo;

using testing_support::colour_at;
using testing_support::lit_pixels;
using testing_support::Pixel;
using testing_support::Pixels;

class GlyphRenderer : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::prepare_drawing_page();
        the_demo().wave_amplitude = 100;
    }

    void TearDown() override { the_demo().wave_amplitude = 100; }

    static void use_rounded_table() {
        for (size_t d = 0; d < 360; ++d) {
            const double radians = static_cast<double>(d) * 3.14159265358979323846 / 180.0;
            the_demo().rotation_table.sine[d] =
                static_cast<int16_t>(std::lround(1000 * std::sin(radians)));
            the_demo().rotation_table.cosine[d] =
                static_cast<int16_t>(std::lround(1000 * std::cos(radians)));
        }
    }

    static void set_glyph(int16_t glyph, std::initializer_list<demo::GlyphPoint> points,
                          std::initializer_list<demo::GlyphSegment> segments) {
        const auto g = static_cast<size_t>(glyph);
        the_demo().vector_font.point_count[g] = static_cast<int16_t>(points.size());
        size_t j = 0;
        for (const demo::GlyphPoint& p : points) the_demo().vector_font.points[g][j++] = p;
        the_demo().vector_font.segment_count[g] = static_cast<int16_t>(segments.size());
        size_t k = 0;
        for (const demo::GlyphSegment& s : segments) the_demo().vector_font.segments[g][k++] = s;
    }

    static Pixels wide_pixel(int x, int y) { return {{x, y}, {x + 1, y}, {x + 2, y}}; }

    static bool beyond_page_untouched() {
        const auto& memory = the_demo().machine.adapter.memory();
        for (uint32_t offset = demo::PAGE_BYTES; offset < memory.size(); ++offset) {
            if (memory[offset] != 0) return false;
        }
        return true;
    }

    // What draw_thick_line alone colours for these end points.
    static Pixels line_alone(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
        pc::graphics::clear_screen(the_demo().machine);
        the_demo().draw_thick_line(x1, y1, x2, y2, demo::LETTER_COLOUR);
        Pixels lit = lit_pixels();
        pc::graphics::clear_screen(the_demo().machine);
        return lit;
    }
};

// "minus27" for -27: case names may hold letters, digits and underscores only.
std::string signed_name(int value) {
    return value < 0 ? "minus" + std::to_string(-value) : std::to_string(value);
}

struct AngleCase {
    int16_t tilt, amplitude;
    size_t angle;
};

class GlyphAngle : public GlyphRenderer, public ::testing::WithParamInterface<AngleCase> {};

TEST_P(GlyphAngle, IsTheExactProductTruncatedTowardZeroWithOneTurnAdded) {
    // Given a point at (10, 0), which lands 10 pixels right of the origin
    // only when the table entry it uses is the expected angle: every other
    // entry is zero
    const AngleCase& c = GetParam();
    set_glyph(5, {{10, 0}}, {{0, 0}});
    the_demo().rotation_table.cosine[c.angle] = 1000;
    the_demo().wave_amplitude = c.amplitude;
    // When the glyph is drawn with the case's tilt
    the_demo().draw_glyph(5, 100, 60, c.tilt);
    // Then
    EXPECT_EQ(lit_pixels(), wide_pixel(110, 60));
}

INSTANTIATE_TEST_SUITE_P(TiltsAndAmplitudes, GlyphAngle,
                         ::testing::Values(AngleCase{-27, 100, 333},
                                           AngleCase{-27, 38, 350},  // -1026 / 100 truncates to -10
                                           AngleCase{28, 50, 14},
                                           AngleCase{353, 100, 353},  // 35300 does not fit 16 bits
                                           AngleCase{331, 100, 331}, AngleCase{353, 0, 0},
                                           AngleCase{-27, 0, 0},
                                           AngleCase{-1, 99, 0},  // -99 / 100 is 0, not -1
                                           AngleCase{1, 100, 1}, AngleCase{-1, 100, 359}),
                         [](const ::testing::TestParamInfo<AngleCase>& info) {
                             return "tilt_" + signed_name(info.param.tilt) + "_amplitude_" +
                                    std::to_string(info.param.amplitude);
                         });

TEST_F(GlyphRenderer, EachSumIsDividedOnItsOwnBeforeThePositionIsAdded) {
    // Given sine 469 and cosine 883 at 28 degrees
    the_demo().rotation_table.sine[28] = 469;
    the_demo().rotation_table.cosine[28] = 883;
    set_glyph(7, {{10, 15}, {-10, -15}}, {{0, 0}, {1, 1}});
    // When drawn at (100, 100) with tilt 28 at full amplitude
    the_demo().draw_glyph(7, 100, 100, 28);
    // Then (10, 15) goes to (15865, 8555) / 1000 = (15, 8), and the opposite
    // point to exactly the opposite offset
    EXPECT_EQ(the_demo().transformed_x[0], 115);
    EXPECT_EQ(the_demo().transformed_y[0], 108);
    EXPECT_EQ(the_demo().transformed_x[1], 85);
    EXPECT_EQ(the_demo().transformed_y[1], 92);
    Pixels expected = wide_pixel(115, 108);
    expected.merge(wide_pixel(85, 92));
    EXPECT_EQ(lit_pixels(), expected);
    EXPECT_EQ(colour_at(115, 108), 12);
}

TEST_F(GlyphRenderer, SumsBeyondThirtyTwoBitsAreDividedExactly) {
    // Given the most negative table values and points, whose first sum is
    // 2^31 (one past the 32-bit range) and whose second is 0
    the_demo().rotation_table.sine[0] = -32768;
    the_demo().rotation_table.cosine[0] = -32768;
    // and a point whose sums 32768 and -2147450880 fit
    set_glyph(9, {{-32768, -32768}, {-32768, 32767}}, {});
    // When drawn at (3, 5) untilted
    the_demo().draw_glyph(9, 3, 5, 0);
    // Then 2^31 / 1000 = 2147483, which wraps to -15205 in 16 bits
    EXPECT_EQ(the_demo().transformed_x[0], -15202);
    EXPECT_EQ(the_demo().transformed_y[0], 5);
    // and -2147450880 / 1000 = -2147450 (toward zero), which wraps to 15238
    EXPECT_EQ(the_demo().transformed_x[1], 35);
    EXPECT_EQ(the_demo().transformed_y[1], 15243);
}

TEST_F(GlyphRenderer, PositiveAngleTurnsCounterClockwiseOnTheScreen) {
    use_rounded_table();
    set_glyph(3, {{0, 0}, {10, 0}, {0, -15}}, {{0, 1}, {0, 2}});
    the_demo().draw_glyph(3, 150, 100, 90);
    // (10, 0) lands 10 pixels above the origin, (0, -15) 15 pixels to its left.
    EXPECT_EQ(the_demo().transformed_x[1], 150);
    EXPECT_EQ(the_demo().transformed_y[1], 90);
    EXPECT_EQ(the_demo().transformed_x[2], 135);
    EXPECT_EQ(the_demo().transformed_y[2], 100);
    Pixels expected = line_alone(150, 100, 150, 90);
    expected.merge(line_alone(150, 100, 135, 100));
    the_demo().draw_glyph(3, 150, 100, 90);
    EXPECT_EQ(lit_pixels(), expected);
}

class TriangleTilt : public GlyphRenderer, public ::testing::WithParamInterface<int> {};

TEST_P(TriangleTilt, SegmentsAreJoinedInLetterColour) {
    // Given a triangle and the rounded table
    const auto tilt = static_cast<int16_t>(GetParam());
    use_rounded_table();
    set_glyph(9, {{-8, 12}, {9, 11}, {1, -14}}, {{0, 1}, {1, 2}, {2, 0}});
    const size_t angle = static_cast<size_t>(tilt < 0 ? tilt + 360 : tilt);
    const int64_t s = the_demo().rotation_table.sine[angle],
                  c = the_demo().rotation_table.cosine[angle];
    const auto place = [&](int px, int py) {
        return std::pair<int16_t, int16_t>{static_cast<int16_t>(160 + (py * s + px * c) / 1000),
                                           static_cast<int16_t>(90 + (py * c - px * s) / 1000)};
    };
    const auto a = place(-8, 12), b = place(9, 11), t = place(1, -14);
    Pixels expected = line_alone(a.first, a.second, b.first, b.second);
    expected.merge(line_alone(b.first, b.second, t.first, t.second));
    expected.merge(line_alone(t.first, t.second, a.first, a.second));
    // When it is turned by the tilt
    the_demo().draw_glyph(9, 160, 90, tilt);
    // Then it is its three lines, in the letters' colour
    ASSERT_EQ(lit_pixels(), expected);
    for (const Pixel& p : expected) ASSERT_EQ(colour_at(p.first, p.second), 12);
}

// A run of angles through the whole turn, from the tilt table's lowest entry.
INSTANTIATE_TEST_SUITE_P(RunOfAngles, TriangleTilt, ::testing::Range(-27, 354, 19),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "tilt_" + signed_name(info.param);
                         });

TEST_F(GlyphRenderer, OriginPointLandsOnThePositionAtEveryAngle) {
    use_rounded_table();
    set_glyph(1, {{0, 0}}, {{0, 0}});
    for (int16_t tilt = 0; tilt < 360; ++tilt) the_demo().draw_glyph(1, 77, 33, tilt);
    EXPECT_EQ(lit_pixels(), wide_pixel(77, 33));
}

TEST_F(GlyphRenderer, GlyphsWithoutSegmentsOrWithNegativeCountsDrawNothing) {
    use_rounded_table();
    set_glyph(2, {{0, 0}, {10, 10}, {-5, 3}}, {});
    the_demo().draw_glyph(2, 100, 100, 0);
    // Counts of -1, as a font file cut short leaves them
    set_glyph(4, {{0, 0}, {10, 10}}, {{0, 1}});
    the_demo().vector_font.point_count[4] = -1;
    the_demo().vector_font.segment_count[4] = -1;
    the_demo().draw_glyph(4, 100, 100, 0);
    EXPECT_TRUE(lit_pixels().empty());
}

TEST_F(GlyphRenderer, ZeroLengthSegmentDrawsOneWidePixel) {
    use_rounded_table();
    set_glyph(6, {{3, 4}, {3, 4}}, {{0, 1}});
    the_demo().draw_glyph(6, 50, 50, 0);
    EXPECT_EQ(lit_pixels(), wide_pixel(53, 54));
}

struct Placement {
    const char* name;
    int16_t x, y;
};

class GlyphPlacement : public GlyphRenderer, public ::testing::WithParamInterface<Placement> {};

TEST_P(GlyphPlacement, PartlyOffTheScreenWritesOnlyOnIt) {
    // Given a glyph of two lines placed across an edge of the screen
    const auto [name, x, y] = GetParam();
    use_rounded_table();
    set_glyph(8, {{-10, -10}, {10, 10}, {10, -10}}, {{0, 1}, {1, 2}});
    Pixels expected = line_alone(static_cast<int16_t>(x - 10), static_cast<int16_t>(y - 10),
                                 static_cast<int16_t>(x + 10), static_cast<int16_t>(y + 10));
    expected.merge(line_alone(static_cast<int16_t>(x + 10), static_cast<int16_t>(y + 10),
                              static_cast<int16_t>(x + 10), static_cast<int16_t>(y - 10)));
    // When it is drawn
    the_demo().draw_glyph(8, x, y, 0);
    // Then its lines' on-screen parts are there, and nothing past the page
    EXPECT_EQ(lit_pixels(), expected);
    EXPECT_TRUE(beyond_page_untouched());
}

INSTANTIATE_TEST_SUITE_P(Edges, GlyphPlacement,
                         ::testing::Values(Placement{"left", -20, 60},
                                           Placement{"bottom_left", 0, 195},
                                           Placement{"right", 315, 100}, Placement{"top", 160, -5}),
                         [](const ::testing::TestParamInfo<Placement>& info) {
                             return std::string(info.param.name);
                         });

// --- fonts outside the limits -------------------------------------------------

TEST_F(GlyphRenderer, GlyphNumbersOutsideTheFontDrawNothing) {
    // Given a font in which every glyph draws a line
    use_rounded_table();
    for (int16_t g = 0; g < formats::FONT_GLYPHS; ++g) set_glyph(g, {{3, 1}, {20, 5}}, {{0, 1}});
    the_demo().transformed_x.fill(-7);
    // When glyph numbers beyond either end are drawn
    for (int16_t glyph : {-1, 64, 65, -32768, 32767}) the_demo().draw_glyph(glyph, 100, 100, 0);
    // Then nothing is drawn and no point is turned
    EXPECT_TRUE(lit_pixels().empty());
    for (int16_t value : the_demo().transformed_x) EXPECT_EQ(value, -7);
    // while glyph 63 itself still draws
    const Pixels line = line_alone(103, 101, 120, 105);
    the_demo().draw_glyph(63, 100, 100, 0);
    EXPECT_EQ(lit_pixels(), line);
}

TEST_F(GlyphRenderer, SegmentsNamingPointsTheGlyphLacksAreSkipped) {
    use_rounded_table();
    // Given an earlier glyph that left a third point at (160, 10)
    set_glyph(10, {{0, 0}, {0, 0}, {60, -90}}, {});
    the_demo().draw_glyph(10, 100, 100, 0);
    ASSERT_EQ(the_demo().transformed_x[2], 160);
    const Pixels own_segment = line_alone(100, 100, 130, 100);
    // When a two-point glyph has segments to point 2, to -1 and to 16
    set_glyph(11, {{0, 0}, {30, 0}}, {{0, 2}, {0, 1}, {-1, 0}, {1, 16}, {2, 2}});
    the_demo().draw_glyph(11, 100, 100, 0);
    // Then only its own segment is drawn
    EXPECT_EQ(lit_pixels(), own_segment);
}

TEST_F(GlyphRenderer, CountsBeyondTheTablesAreHeldToTheirRoom) {
    // Given a glyph whose counts were set past the tables (40 points, 20 segments)
    use_rounded_table();
    set_glyph(12, {}, {});
    for (size_t j = 0; j < 16; ++j) {
        the_demo().vector_font.points[12][j] = {static_cast<int16_t>(j * 4),
                                                static_cast<int16_t>(j)};
    }
    for (size_t k = 0; k < 8; ++k) {
        the_demo().vector_font.segments[12][k] = {static_cast<int16_t>(2 * k),
                                                  static_cast<int16_t>(2 * k + 1)};
    }
    the_demo().vector_font.point_count[12] = 40;
    the_demo().vector_font.segment_count[12] = 20;
    // and a next glyph whose segment would join points 3 and 12 if read as the 9th
    set_glyph(13, {}, {{3, 12}});
    // When it is drawn, its 16 points and 8 segments are used, and no more
    Pixels expected;
    for (int k = 0; k < 8; ++k) {
        expected.merge(
            line_alone(static_cast<int16_t>(20 + 8 * k), static_cast<int16_t>(20 + 2 * k),
                       static_cast<int16_t>(20 + 8 * k + 4), static_cast<int16_t>(20 + 2 * k + 1)));
    }
    the_demo().draw_glyph(12, 20, 20, 0);
    EXPECT_EQ(lit_pixels(), expected);
}

struct FarAngle {
    int16_t tilt;
    size_t angle;
};

class GlyphFarAngle : public GlyphRenderer, public ::testing::WithParamInterface<FarAngle> {};

TEST_P(GlyphFarAngle, StaysInsideTheTable) {
    // Given a tilt beyond one turn at full amplitude, and only the entry of
    // the angle it reduces to set
    const FarAngle& c = GetParam();
    set_glyph(13, {{10, 0}}, {{0, 0}});
    the_demo().rotation_table.cosine[c.angle] = 1000;
    // When drawn, then the point lands where that entry puts it
    the_demo().draw_glyph(13, 100, 60, c.tilt);
    EXPECT_EQ(lit_pixels(), wide_pixel(110, 60));
}

// 400 degrees is brought to 40, -400 to 320, and 32767 to 7.
INSTANTIATE_TEST_SUITE_P(BeyondOneTurn, GlyphFarAngle,
                         ::testing::Values(FarAngle{400, 40}, FarAngle{-400, 320},
                                           FarAngle{32767, 7}),
                         [](const ::testing::TestParamInfo<FarAngle>& info) {
                             return "tilt_" + signed_name(info.param.tilt);
                         });

TEST_F(GlyphRenderer, OversizedGlyphFromAFontFileDrawsOnlyWhatItsTablesHold) {
    // Given a font file whose glyph 1 has 20 points and 10 segments, three of
    // them naming points 17 to 19, beyond the 16 that a glyph holds
    testing_support::TempDir dir;
    testing_support::GlyphSpec big;
    const auto point_x = [](int j) { return (j % 5) * 7 - 14; };
    const auto point_y = [](int j) { return (j / 5) * 7 - 14; };
    for (int j = 0; j < 20; ++j) big.points.push_back({point_x(j), point_y(j)});
    big.segments = {{0, 1},  {2, 17},  {18, 3},  {4, 5},   {6, 7},
                    {8, 19}, {10, 11}, {12, 13}, {14, 15}, {1, 2}};
    testing_support::write_file(dir / "ZEP.QX1", testing_support::font_file({{}, big}));
    the_demo().machine.set_directory(dir.path());
    ASSERT_TRUE(the_demo().load_font());
    use_rounded_table();
    // Then, upright at (100, 100), segments 0, 3, 4, 6 and 7 are drawn: the
    // others name a point it does not have or lie past its eighth segment
    Pixels expected;
    for (auto [a, b] : {std::pair{0, 1}, {4, 5}, {6, 7}, {10, 11}, {12, 13}}) {
        expected.merge(line_alone(
            static_cast<int16_t>(100 + point_x(a)), static_cast<int16_t>(100 + point_y(a)),
            static_cast<int16_t>(100 + point_x(b)), static_cast<int16_t>(100 + point_y(b))));
    }
    the_demo().draw_glyph(1, 100, 100, 0);
    EXPECT_EQ(lit_pixels(), expected);
}

}  // namespace
