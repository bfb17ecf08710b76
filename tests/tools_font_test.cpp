// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The font source compiler: the limits it enforces, each reported with the
// line that breaks it, and the round trip source -> ZEP.QX1 -> the demo's own
// loader -> the same glyphs.
#include "checks/font_source.hpp"
#include "checks/glyph_names.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/font_files.hpp"
#include "pc/machine.hpp"
#include "scroller/scroll_text.hpp"
#include "support/demo_under_test.hpp"
#include "support/fixtures.hpp"
#include "tools/default_data.hpp"

namespace {

using testing_support::the_demo;

using testing_support::TempDir;

// A complete source: every glyph a two-point stroke, except the glyph named
// `replaced`, whose block is `block` (given after all others, so that its
// first line number is known).
struct Source {
    std::string text;
    int block_line = 0;  // line number of the replaced block's first line
};

Source source_with(int replaced, const std::string& block) {
    Source source;
    int line = 1;
    for (int glyph = 0; glyph < formats::FONT_GLYPHS; ++glyph) {
        if (glyph == replaced) continue;
        source.text += "glyph " + checks::glyph_name(glyph) + "\npoints -3,-4 5,6\nlines 0-1\n";
        line += 3;
    }
    source.block_line = line;
    source.text += block;
    return source;
}

constexpr int GLYPH_B = 2;

struct ErrorCase {
    const char* what;
    std::string block;     // the block for glyph B
    int line_in_block;     // the line that the message must name, from 0
    const char* expected;  // part of the message: the limit broken
};

class FontSourceErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(FontSourceErrors, NameTheLineAndTheLimit) {
    // Given a source whose glyph B breaks a limit
    const ErrorCase& error_case = GetParam();
    const Source source = source_with(GLYPH_B, error_case.block);
    // When it is compiled
    try {
        (void)checks::parse_font_source(source.text, "my.zft");
        FAIL() << "accepted: " << error_case.what;
    } catch (const errors::InputError& error) {
        // Then the one-line message names the file, the line and the limit
        const std::string message = error.what();
        const std::string where =
            "my.zft:" + std::to_string(source.block_line + error_case.line_in_block) + ": ";
        EXPECT_EQ(message.rfind(where, 0), 0u) << message;
        EXPECT_NE(message.find(error_case.expected), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

std::string points(int count) {
    std::string text = "points";
    for (int i = 0; i < count; ++i) text += " " + std::to_string(i - 8) + ",1";
    return text + "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Limits, FontSourceErrors,
    testing::Values(
        ErrorCase{"17 points", "glyph B\n" + points(16) + "points 9,9\n", 2, "more than 16 points"},
        ErrorCase{"17 points on one line", "glyph B\n; many\n" + points(17), 2,
                  "more than 16 points"},
        ErrorCase{"9 segments", "glyph B\n" + points(10) + "lines 0-1-2-3-4 5-6-7-8-9\nlines 9-0\n",
                  3, "more than 8 segments"},
        ErrorCase{"x below -15", "glyph B\npoints 0,0 -16,3\n", 1, "below -15"},
        ErrorCase{"y below -15", "glyph B\npoints 0,-16\n", 1, "below -15"},
        ErrorCase{"beyond 32 units", "glyph B\npoints 23,23\n", 1, "32.5 units from the origin"},
        ErrorCase{"point index", "glyph B\npoints 0,0 1,1\nlines 0-1\n\nlines 1-2\n", 4,
                  "uses point 2, but its points are 0 to 1"},
        ErrorCase{"index into no points", "glyph B\nlines 0-1\n", 1, "it has no points"},
        ErrorCase{"not a point", "glyph B\npoints 1;2\n", 1, "'1' is not a point x,y"},
        ErrorCase{"not a chain", "glyph B\npoints 0,0 1,1\nlines 0-\n", 2,
                  "not a chain of point numbers"},
        ErrorCase{"single index", "glyph B\npoints 0,0\nlines 0\n", 2,
                  "not a chain of point numbers"},
        ErrorCase{"unknown word", "glyph B\npoint 1,1\n", 1, "unknown word 'point'"},
        ErrorCase{"unknown glyph", "glyph b\n", 0, "'b' is no glyph of the font"},
        ErrorCase{"glyph number out of range", "glyph #64\n", 0, "'#64' is no glyph"},
        ErrorCase{"defined twice", "glyph B\nglyph A\n", 1, "glyph 'A' is defined twice"}),
    [](const testing::TestParamInfo<ErrorCase>& info) {
        std::string name = info.param.what;
        for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(FontSource, AcceptsEveryLimitExactly) {
    // Given glyph B at the limits: 16 points, 8 segments, a point at -15,-15
    // and one exactly 32 units away, with its lines before its points
    const Source source = source_with(
        GLYPH_B, "glyph B\nlines 0-1-2-3-4-5-6-7-8\n" + points(13) + "points -15,-15 0,32 -15,0\n");
    // When it is compiled
    const checks::FontDesign font = checks::parse_font_source(source.text, "edge.zft");
    // Then every point and segment is kept in order
    const auto& glyph = font[GLYPH_B];
    ASSERT_EQ(glyph.points.size(), 16u);
    ASSERT_EQ(glyph.segments.size(), 8u);
    EXPECT_EQ(glyph.points[13], (checks::DesignPoint{-15, -15}));
    EXPECT_EQ(glyph.points[14], (checks::DesignPoint{0, 32}));
    EXPECT_EQ(glyph.segments[7], (checks::DesignSegment{7, 8}));
}

TEST(FontSource, MissingGlyphsAreNamed) {
    // Given a source without the glyphs #56 and Z
    std::string text;
    for (int glyph = 0; glyph < formats::FONT_GLYPHS; ++glyph) {
        if (glyph != 56 && glyph != 26) text += "glyph " + checks::glyph_name(glyph) + "\n";
    }
    // When it is compiled, then the count and the missing glyphs are named
    try {
        (void)checks::parse_font_source(text, "short.zft");
        FAIL() << "a font of 62 glyphs was accepted";
    } catch (const errors::InputError& error) {
        EXPECT_STREQ(error.what(), "short.zft: 62 of 64 glyphs defined; missing 'Z', #56");
    }
}

TEST(FontSource, CommentsBlankLinesAndCrLfAreIgnored) {
    // Given a source with Windows line ends and comments everywhere
    Source source = source_with(GLYPH_B,
                                "; B\r\n\r\nglyph B   ; the letter\r\npoints 1,2 3,4 ; two\r\n"
                                "lines 1-0\r\n");
    // When it is compiled, then B holds just its points and segment
    const auto font = checks::parse_font_source(source.text, "crlf.zft");
    EXPECT_EQ(font[GLYPH_B].points, (std::vector<checks::DesignPoint>{{1, 2}, {3, 4}}));
    EXPECT_EQ(font[GLYPH_B].segments, (std::vector<checks::DesignSegment>{{1, 0}}));
}

TEST(GlyphNames, FollowTheScrollTextsMapping) {
    // Every glyph that a text byte reaches is named by a character whose byte
    // the demo's reader maps back to that same glyph.
    for (int glyph = 0; glyph < formats::FONT_GLYPHS; ++glyph) {
        const std::string name = checks::glyph_name(glyph);
        EXPECT_EQ(checks::glyph_for_name(name), glyph) << name;
        const auto byte = checks::glyph_text_byte(glyph);
        if (glyph == 58) {
            EXPECT_FALSE(byte) << "glyph 58's byte is the restart command";
            continue;
        }
        ASSERT_TRUE(byte) << glyph;
        EXPECT_EQ(demo::glyph_for_byte(*byte), glyph) << name;
    }
    EXPECT_EQ(checks::glyph_for_name("\u00C5"), 29);
    EXPECT_EQ(checks::glyph_for_name("\u2261"), 50);
    EXPECT_EQ(checks::glyph_for_name("#0"), 0);
    EXPECT_FALSE(checks::glyph_for_name("#+5"));
    EXPECT_FALSE(checks::glyph_for_name("AB"));
}

TEST(DefaultFont, SurvivesTheDemosLoaderUnchanged) {
    // Given the default font source compiled into ZEP.QX1
    const auto source = tools::embedded::font_source();
    const checks::FontDesign design =
        checks::parse_font_source(std::string(source.begin(), source.end()), "font.zft");
    TempDir dir;
    testing_support::write_file(dir / "ZEP.QX1", checks::font_file_bytes(design));
    // When the demo's loader reads it
    testing_support::fresh_demo();
    the_demo().machine.set_directory(dir.path());
    ASSERT_TRUE(the_demo().load_font());
    // Then every glyph holds exactly the source's points and segments
    for (size_t g = 0; g < design.size(); ++g) {
        const auto& glyph = design[g];
        SCOPED_TRACE(checks::glyph_label(static_cast<int>(g)));
        // The loader always gives the space glyph its full table of points.
        EXPECT_EQ(the_demo().vector_font.point_count[g], g == 0 ? 16 : glyph.points.size());
        ASSERT_EQ(the_demo().vector_font.segment_count[g], glyph.segments.size());
        for (size_t j = 0; j < glyph.points.size(); ++j) {
            EXPECT_EQ(the_demo().vector_font.points[g][j].x, glyph.points[j].x);
            EXPECT_EQ(the_demo().vector_font.points[g][j].y, glyph.points[j].y);
        }
        for (size_t k = 0; k < glyph.segments.size(); ++k) {
            EXPECT_EQ(the_demo().vector_font.segments[g][k].first, glyph.segments[k].first);
            EXPECT_EQ(the_demo().vector_font.segments[g][k].second, glyph.segments[k].second);
        }
        if (g != 0) {
            EXPECT_FALSE(glyph.segments.empty()) << "every character draws something";
        }
    }
}

TEST(DefaultFont, IsTheSourceInData) {
    // zeptool carries the same font source that the build compiles.
    const auto embedded = tools::embedded::font_source();
    EXPECT_EQ(testing_support::Bytes(embedded.begin(), embedded.end()),
              testing_support::read_file(std::filesystem::path(ZEP_SOURCE_DIR) / "data/font.zft"));
}

}  // namespace
