// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Loading the vector font and the sine/cosine table: the byte layout, the
// coordinate bias, bytes past the end of a file, records that break the
// glyph limits, and missing files.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "driver/font_files.hpp"
#include "pc/machine.hpp"
#include "pc/monitor.hpp"
#include "support/demo_under_test.hpp"
#include "support/fixtures.hpp"

namespace {

using testing_support::the_demo;

using testing_support::Bytes;
using testing_support::TempDir;

// Collects what the program writes to standard output.
class ConsoleCapture : public pc::Monitor {
  public:
    void show_frame(const pc::Picture&, pc::Keyboard&) override {}
    void console_output(std::string_view text) override { text_ += text; }
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

class FontFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::fresh_demo();
        the_demo().machine.set_directory(dir_.path());
        the_demo().machine.attach_monitor(&console_);
    }
    void TearDown() override { the_demo().machine.attach_monitor(nullptr); }

    void write(std::string_view name, const files::Bytes& bytes) {
        testing_support::write_file(dir_ / name, bytes);
    }

    // Two-byte records (no points, no segments) for glyphs from..63.
    static void append_empty_glyphs(files::Bytes& bytes, int from) {
        for (int g = from; g < formats::FONT_GLYPHS; ++g) bytes.insert(bytes.end(), {0, 0});
    }

    static const demo::VectorFont& font() { return the_demo().vector_font; }
    static const demo::RotationTable& table() { return the_demo().rotation_table; }

    TempDir dir_;
    ConsoleCapture console_;
};

// --- ZEP.QX1 --------------------------------------------------------------------

TEST_F(FontFiles, MissingFontFileIsReportedOnStandardOutput) {
    EXPECT_FALSE(the_demo().load_font());
    EXPECT_EQ(console_.text(), "Where is file ZEP.QX1?\n");
    EXPECT_EQ(font().point_count[0], 0);  // nothing was loaded
}

class FontFileName : public FontFiles, public ::testing::WithParamInterface<const char*> {};

TEST_P(FontFileName, IsFoundWhateverItsCase) {
    // Given the font under this spelling of its name
    write(GetParam(), testing_support::font_file({{}, {{{1, 2}}, {{0, 0}}}}));
    // When it is loaded, then it is found and read
    EXPECT_TRUE(the_demo().load_font());
    EXPECT_EQ(font().point_count[1], 1);
    EXPECT_EQ(console_.text(), "");
}

INSTANTIATE_TEST_SUITE_P(Spellings, FontFileName,
                         ::testing::Values("ZEP.QX1", "zep.qx1", "Zep.Qx1"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name) c = c == '.' ? '_' : c;
                             return name;
                         });

TEST_F(FontFiles, CoordinatesAreBiasedByFifteenAndIndicesStoredAsTheyAre) {
    // Given a header of bytes that text-mode I/O would act on, and a glyph
    // whose bytes include CR, LF and the DOS end-of-file mark
    files::Bytes bytes{0x1A, 0x0D, 0x0A, 0xFF};
    bytes.insert(bytes.end(), {0, 0});      // glyph 0: empty
    bytes.insert(bytes.end(), {4,           // glyph 1: four points
                               0x00, 0x0F,  //   (-15, 0)
                               0xFF, 0x0D,  //   (240, -2)
                               0x0A, 0x1A,  //   (-5, 11)
                               0x10, 0x2F,  //   (1, 32)
                               3,           //   three segments
                               0x1A, 0x0D, 0xFF, 0x00, 0x03, 0x01});
    append_empty_glyphs(bytes, 2);
    write("ZEP.QX1", bytes);
    // When it is loaded
    ASSERT_TRUE(the_demo().load_font());
    // Then
    struct Point {
        int x, y;
    };
    const Point expected[] = {{-15, 0}, {240, -2}, {-5, 11}, {1, 32}};
    EXPECT_EQ(font().point_count[1], 4);
    for (size_t j = 0; j < 4; ++j) {
        EXPECT_EQ(font().points[1][j].x, expected[j].x) << "point " << j;
        EXPECT_EQ(font().points[1][j].y, expected[j].y) << "point " << j;
    }
    EXPECT_EQ(font().points[1][4].x, 0);  // not in the file: stays zero
    EXPECT_EQ(font().segment_count[1], 3);
    EXPECT_EQ(font().segments[1][0].first, 0x1A);
    EXPECT_EQ(font().segments[1][0].second, 0x0D);
    EXPECT_EQ(font().segments[1][1].first, 255);
    EXPECT_EQ(font().segments[1][1].second, 0);
    EXPECT_EQ(font().segments[1][2].first, 3);
    EXPECT_EQ(font().segments[1][2].second, 1);
    for (int g = 2; g < formats::FONT_GLYPHS; ++g) {
        EXPECT_EQ(font().point_count[static_cast<size_t>(g)], 0) << "glyph " << g;
        EXPECT_EQ(font().segment_count[static_cast<size_t>(g)], 0) << "glyph " << g;
    }
}

struct SpaceCase {
    const char* name;
    testing_support::GlyphSpec space;
};

class SpaceGlyph : public FontFiles, public ::testing::WithParamInterface<SpaceCase> {};

TEST_P(SpaceGlyph, AlwaysHasSixteenPoints) {
    // Given a font whose glyph 0 record is the case's, and glyph 1 one point
    const SpaceCase& c = GetParam();
    write("ZEP.QX1", testing_support::font_file({c.space, {{{9, 9}}, {}}}));
    // When it is loaded
    ASSERT_TRUE(the_demo().load_font());
    // Then glyph 0 counts 16 points: its own, then zeros
    EXPECT_EQ(font().point_count[0], 16);
    for (size_t j = 0; j < 16; ++j) {
        const int x = j < c.space.points.size() ? c.space.points[j].first : 0;
        const int y = j < c.space.points.size() ? c.space.points[j].second : 0;
        EXPECT_EQ(font().points[0][j].x, x) << "point " << j;
        EXPECT_EQ(font().points[0][j].y, y) << "point " << j;
    }
    EXPECT_EQ(font().segment_count[0], static_cast<int16_t>(c.space.segments.size()));
    // Only glyph 0 is forced: glyph 1 keeps its count of one.
    EXPECT_EQ(font().point_count[1], 1);
    EXPECT_EQ(font().points[1][0].x, 9);
}

INSTANTIATE_TEST_SUITE_P(
    Records, SpaceGlyph,
    ::testing::Values(SpaceCase{"empty_record", {}},
                      SpaceCase{"three_points", {{{-3, 4}, {5, -6}, {7, 8}}, {{0, 2}}}}),
    [](const ::testing::TestParamInfo<SpaceCase>& info) { return std::string(info.param.name); });

struct ShortFontCase {
    const char* name;
    files::Bytes tail;  // after the header and glyph 0's empty record
    int point_count_1, segment_count_1;
    std::vector<demo::GlyphPoint> points_1;
};

class ShortFont : public FontFiles, public ::testing::WithParamInterface<ShortFontCase> {};

TEST_P(ShortFont, BytesPastTheEndReadAsMinusOne) {
    // Given a font file that ends early
    const ShortFontCase& c = GetParam();
    files::Bytes bytes{'h', 'e', 'a', 'd', 0, 0};
    bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
    write("ZEP.QX1", bytes);
    // When it is loaded
    ASSERT_TRUE(the_demo().load_font());
    // Then every byte past the end counts as -1: counts of -1, coordinates of -16
    EXPECT_EQ(font().point_count[0], 16);
    EXPECT_EQ(font().point_count[1], c.point_count_1);
    EXPECT_EQ(font().segment_count[1], c.segment_count_1);
    for (size_t j = 0; j < c.points_1.size(); ++j) {
        EXPECT_EQ(font().points[1][j].x, c.points_1[j].x) << "point " << j;
        EXPECT_EQ(font().points[1][j].y, c.points_1[j].y) << "point " << j;
    }
    for (int g = 3; g < formats::FONT_GLYPHS; ++g) {
        ASSERT_EQ(font().point_count[static_cast<size_t>(g)], -1) << "glyph " << g;
        ASSERT_EQ(font().segment_count[static_cast<size_t>(g)], -1) << "glyph " << g;
        ASSERT_EQ(font().points[static_cast<size_t>(g)][0].x, 0) << "glyph " << g;
    }
}

INSTANTIATE_TEST_SUITE_P(
    EndingPlaces, ShortFont,
    ::testing::Values(
        // Ends at a record boundary after glyph 2: glyphs 3 to 63 get -1.
        ShortFontCase{"after_glyph_2", {1, 20, 25, 0, 0, 0}, 1, 0, {{5, 10}}},
        // Ends after the first byte of point 1: its y and point 2 are -1 - 15.
        ShortFontCase{
            "inside_a_point_list", {3, 20, 25, 30}, 3, -1, {{5, 10}, {15, -16}, {-16, -16}}},
        // Ends right after the header and glyph 0.
        ShortFontCase{"after_glyph_0", {}, -1, -1, {}}),
    [](const ::testing::TestParamInfo<ShortFontCase>& info) {
        return std::string(info.param.name);
    });

// A record with `points` points and `segments` segments whose values tell
// their position: point j = (j, 2j) before the bias, segment k = (k, k + 100).
testing_support::GlyphSpec numbered_glyph(int points, int segments) {
    testing_support::GlyphSpec glyph;
    for (int j = 0; j < points; ++j) glyph.points.push_back({j % 200, (2 * j) % 200});
    for (int k = 0; k < segments; ++k) glyph.segments.push_back({k % 150, k % 150 + 100});
    return glyph;
}

TEST_F(FontFiles, OversizedRecordsAreClampedAndStillReadToTheirEnd) {
    // Given glyphs with more points and segments than a glyph holds, each
    // followed by an ordinary one, and the last glyph oversized too
    std::vector<testing_support::GlyphSpec> glyphs(64);
    glyphs[0] = numbered_glyph(2, 3);
    glyphs[1] = numbered_glyph(20, 10);
    glyphs[2] = {{{7, -7}}, {{0, 0}}};
    glyphs[5] = numbered_glyph(255, 255);
    glyphs[6] = {{{-1, 3}, {4, 1}}, {{1, 0}}};
    glyphs[63] = numbered_glyph(20, 12);
    write("ZEP.QX1", testing_support::font_file(glyphs));
    // When it is loaded
    ASSERT_TRUE(the_demo().load_font());
    // Then each oversized glyph holds its first 16 points and 8 segments
    for (size_t g : {1u, 5u, 63u}) {
        EXPECT_EQ(font().point_count[g], 16) << "glyph " << g;
        EXPECT_EQ(font().segment_count[g], 8) << "glyph " << g;
        for (size_t j = 0; j < 16; ++j) {
            EXPECT_EQ(font().points[g][j].x, static_cast<int16_t>(j)) << "glyph " << g;
            EXPECT_EQ(font().points[g][j].y, static_cast<int16_t>(2 * j)) << "glyph " << g;
        }
        for (size_t k = 0; k < 8; ++k) {
            EXPECT_EQ(font().segments[g][k].first, static_cast<int16_t>(k)) << "glyph " << g;
            EXPECT_EQ(font().segments[g][k].second, static_cast<int16_t>(k + 100)) << "glyph " << g;
        }
    }
    // and the glyph after each is read from where its record starts
    EXPECT_EQ(font().point_count[2], 1);
    EXPECT_EQ(font().points[2][0].x, 7);
    EXPECT_EQ(font().points[2][0].y, -7);
    EXPECT_EQ(font().segment_count[2], 1);
    EXPECT_EQ(font().point_count[6], 2);
    EXPECT_EQ(font().points[6][1].x, 4);
    EXPECT_EQ(font().segments[6][0].first, 1);
    // and the tables next to the last glyph are untouched
    EXPECT_EQ(font().point_count[0], 16);
    EXPECT_EQ(font().segment_count[0], 3);
    EXPECT_EQ(font().segments[0][2].second, 102);
}

// --- ZEP.QX2 --------------------------------------------------------------------

TEST_F(FontFiles, MissingRotationFileIsReportedOnStandardOutput) {
    EXPECT_FALSE(the_demo().load_rotation_table());
    EXPECT_EQ(console_.text(), "Where is file ZEP.QX2?\n");
}

TEST_F(FontFiles, RotationWordsAreLittleEndianSignedAndMinusOnePastTheEnd) {
    // Given a header, four whole records and one byte of the fifth
    const files::Bytes bytes{0x0A, 0x1A, 0x0D, 0x00,  // header
                             0x00, 0x00, 0xE8, 0x03,  // 0: sine 0, cosine 1000
                             0x0C, 0xFE, 0xE8, 0x03,  // 1: -500, 1000
                             0x1A, 0x0D, 0x0A, 0x0D,  // 2: 0D1Ah, 0D0Ah
                             0xFF, 0x7F, 0x00, 0x80,  // 3: 32767, -32768
                             0x34};                   // 4: low byte only
    write("zep.QX2", bytes);
    // When it is loaded
    ASSERT_TRUE(the_demo().load_rotation_table());
    // Then
    struct Entry {
        size_t angle;
        int sine, cosine;
    };
    const Entry expected[] = {
        {0, 0, 1000},       {1, -500, 1000},   {2, 3354, 3338},
        {3, 32767, -32768}, {4, -204, -257},  // 34h + 256 x -1, then both bytes past the end
        {5, -257, -257},    {359, -257, -257},
    };
    for (const Entry& e : expected) {
        EXPECT_EQ(table().sine[e.angle], e.sine) << "angle " << e.angle;
        EXPECT_EQ(table().cosine[e.angle], e.cosine) << "angle " << e.angle;
    }
    EXPECT_EQ(console_.text(), "");
}

TEST_F(FontFiles, WholeRotationFileFillsEveryAngleAndItsTailIsIgnored) {
    files::Bytes bytes = testing_support::rotation_file();
    bytes.insert(bytes.end(), {0x11, 0x22, 0x33, 0x44});
    write("ZEP.QX2", bytes);
    ASSERT_TRUE(the_demo().load_rotation_table());
    struct Entry {
        size_t angle;
        int sine, cosine;
    };
    for (const Entry& e : {Entry{0, 0, 1000}, Entry{28, 469, 883}, Entry{90, 1000, 0},
                           Entry{210, -500, -866}, Entry{359, -17, 1000}}) {
        EXPECT_EQ(table().sine[e.angle], e.sine) << "angle " << e.angle;
        EXPECT_EQ(table().cosine[e.angle], e.cosine) << "angle " << e.angle;
    }
}

TEST_F(FontFiles, FreshDemoHasBothTablesZeroed) {
    write("ZEP.QX1", testing_support::font_file({{{{1, 1}}, {{0, 0}}}}));
    write("ZEP.QX2", testing_support::rotation_file());
    ASSERT_TRUE(the_demo().load_font());
    ASSERT_TRUE(the_demo().load_rotation_table());
    the_demo().machine.attach_monitor(nullptr);
    testing_support::fresh_demo();
    EXPECT_EQ(font().point_count[0], 0);
    EXPECT_EQ(font().points[0][0].x, 0);
    EXPECT_EQ(font().segment_count[0], 0);
    EXPECT_EQ(table().cosine[0], 0);
}

}  // namespace
