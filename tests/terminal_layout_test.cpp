// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Where the terminal's pictures go: a cell's size from what the terminal
// says, the 4:3 cell rectangle of scaled images, the 4:3 pixel area of
// sixel, zep's pane in the terminal around tmux; and the bytes the image
// protocols are carried in (base64, tmux's passthrough).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/base64.hpp"
#include "terminal/output_area.hpp"
#include "terminal/terminal_canvas.hpp"
#include "terminal/terminal_layout.hpp"
#include "terminal/terminal_query.hpp"
#include "terminal/tmux_passthrough.hpp"

namespace {

using terminal::CellSize;
using terminal::TerminalAnswers;
using terminal::TerminalSize;

TEST(TerminalLayout, CellSizeFromTheWindowElseTheAnswersElseAssumed) {
    TerminalAnswers cell_answer;
    cell_answer.cell_width_px = 9;
    cell_answer.cell_height_px = 17;
    TerminalAnswers window_answer;
    window_answer.window_width_px = 700;
    window_answer.window_height_px = 480;
    TerminalAnswers mlterm_answer;
    mlterm_answer.cell_width_px = 10;
    mlterm_answer.cell_height_px = 22;
    const TerminalAnswers none;
    struct Case {
        const char* what;
        TerminalSize size;
        const TerminalAnswers& answers;
        CellSize cell;
    };
    const Case cases[] = {
        {"window pixels", {80, 24, 480, 312}, cell_answer, {6, 13}},
        {"window pixels with margins, a cell's answer",
         {63, 18, 636, 416},
         mlterm_answer,
         {10, 22}},
        {"window pixels with margins, no answer", {63, 18, 636, 416}, none, {10, 23}},
        {"a cell's answer", {80, 24, 0, 0}, cell_answer, {9, 17}},
        {"the window's answer", {70, 24, 0, 0}, window_answer, {10, 20}},
        {"nothing", {80, 24, 0, 0}, none, terminal::ASSUMED_CELL},
    };
    for (const Case& c : cases) {
        const CellSize cell = terminal::cell_size(c.size, c.answers);
        EXPECT_EQ(cell.width_px, c.cell.width_px) << c.what;
        EXPECT_EQ(cell.height_px, c.cell.height_px) << c.what;
    }
}

// What TIOCGWINSZ gives is the terminal's word too: cells or pixels beyond
// any screen are no size, and a cell made of them no cell.
TEST(TerminalLayout, SizesBeyondAnyScreenAreIgnored) {
    struct Case {
        TerminalSize given;
        TerminalSize bounded;
        std::vector<std::string> ignored;
    };
    const Case cases[] = {
        {{200, 60, 1600, 960}, {200, 60, 1600, 960}, {}},
        {{65535, 65535, 0, 0}, {80, 24, 0, 0}, {"window 65535x65535 cells"}},
        {{80, 5000, 0, 0}, {80, 24, 0, 0}, {"window 80x5000 cells"}},
        {{80, 24, 65535, 384}, {80, 24, 0, 0}, {"window 65535x384 px"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> ignored;
        const TerminalSize b = terminal::bounded_size(c.given, ignored);
        EXPECT_EQ(b.columns, c.bounded.columns) << c.given.columns;
        EXPECT_EQ(b.rows, c.bounded.rows) << c.given.columns;
        EXPECT_EQ(b.width_px, c.bounded.width_px) << c.given.columns;
        EXPECT_EQ(b.height_px, c.bounded.height_px) << c.given.columns;
        EXPECT_EQ(ignored, c.ignored) << c.given.columns;
    }
    // Pixels that make a cell beyond any screen's: the answers' cell.
    TerminalAnswers answers;
    answers.cell_width_px = 9;
    answers.cell_height_px = 17;
    const CellSize cell = terminal::cell_size({10, 10, 8000, 8000}, answers);
    EXPECT_EQ(cell.width_px, 9);
    EXPECT_EQ(cell.height_px, 17);
}

// Whatever numbers reach the layout, the picture lies on the screen, 4:3
// within a pixel, with nothing computed beyond an int (UBSan would say).
TEST(TerminalLayout, AnyNumbersGiveAPictureOnTheScreen) {
    struct Case {
        int columns, rows;
        CellSize cell;
        int max_px;
    };
    const int big = std::numeric_limits<int>::max();
    const Case cases[] = {
        {80, 25, {352, 1700035173}, 1000},
        {big, big, {big, big}, big},
        {4096, 4096, {512, 512}, 65535},
        {-5, -5, {-1, 0}, -1},
        {1, 1, {1, 1}, 0},
    };
    for (const Case& c : cases) {
        const terminal::CellRect r = terminal::place_in_cells(c.columns, c.rows, c.cell);
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_GE(r.columns, 1);
        EXPECT_GE(r.rows, 1);
        EXPECT_LE(r.left + r.columns, std::clamp(c.columns, 1, terminal::MAX_CELLS));
        EXPECT_LE(r.top + r.rows, std::clamp(c.rows, 1, terminal::MAX_CELLS));
        const terminal::PixelPlacement p =
            terminal::place_in_pixels(c.columns, c.rows, c.cell, c.max_px, c.max_px);
        EXPECT_GE(p.width_px, 1);
        EXPECT_GE(p.height_px, 1);
        EXPECT_LE(p.width_px, terminal::MAX_SCREEN_PX) << c.columns;
        EXPECT_LE(p.height_px, terminal::MAX_SCREEN_PX) << c.columns;
        EXPECT_LE(p.width_px, std::max(c.max_px, 1)) << c.columns;
        EXPECT_LE(std::abs(p.width_px * 3 - p.height_px * 4), 4) << c.columns;
        // Inside the window, above its last row.
        EXPECT_LE((p.left + 0LL) * p.cell.width_px + p.width_px,
                  std::clamp(c.columns, 1, terminal::MAX_CELLS) * 1LL * p.cell.width_px);
        EXPECT_GE(p.left, 0);
        EXPECT_GE(p.top, 0);
        // The half-blocks place their own picture from the same numbers
        // (where a huge cell once made a negative width and a length_error).
        terminal::TerminalCanvas canvas(terminal::ColourDepth::TrueColour);
        canvas.resize(c.columns, c.rows, c.cell.width_px, c.cell.height_px);
        const terminal::TerminalCanvas::Area& a = canvas.area();
        EXPECT_GE(a.left, 0);
        EXPECT_GE(a.top, 0);
        EXPECT_GE(a.columns, 0);
        EXPECT_GE(a.rows, 0);
        EXPECT_LE(a.left + a.columns, std::clamp(c.columns, 0, terminal::MAX_CELLS));
        EXPECT_LE(a.top + a.rows, std::clamp(c.rows, 0, terminal::MAX_CELLS));
    }
}

TEST(TerminalLayout, CellRectangleIsFourToThreeAndCentred) {
    struct Case {
        int columns, rows;
        CellSize cell;
        terminal::CellRect rect;
    };
    const Case cases[] = {
        // 67 x 25 cells of 8 x 16 are 536 x 400 pixels: 4:3.
        {80, 25, {8, 16}, {6, 0, 67, 25}},
        // A wide window (2000 x 1200 pixels): the height decides.
        {200, 60, {10, 20}, {20, 0, 160, 60}},
        // A tall one (1200 x 1000): the width decides, 1200 x 900.
        {30, 50, {40, 20}, {0, 2, 30, 45}},
    };
    for (const Case& c : cases) {
        const terminal::CellRect r = terminal::place_in_cells(c.columns, c.rows, c.cell);
        EXPECT_EQ(r.left, c.rect.left) << c.columns << "x" << c.rows;
        EXPECT_EQ(r.top, c.rect.top) << c.columns << "x" << c.rows;
        EXPECT_EQ(r.columns, c.rect.columns) << c.columns << "x" << c.rows;
        EXPECT_EQ(r.rows, c.rect.rows) << c.columns << "x" << c.rows;
    }
}

TEST(TerminalLayout, PixelAreaAboveTheLastRowAtACellsCornerWithinTheLargestImage) {
    struct Case {
        int columns, rows;
        CellSize cell;
        int max_px;
        terminal::PixelPlacement placement;
    };
    const Case cases[] = {
        // 640 x 384 pixels above the last row: 512 x 384, 64 px (8 cells) in.
        {80, 25, {8, 16}, 1000, {8, 0, 512, 384, {8, 16}}},
        // 1600 x 944: at most 1000 wide, centred on whole cells.
        {200, 60, {8, 16}, 1000, {37, 6, 1000, 750, {8, 16}}},
        {200, 60, {8, 16}, 4000, {21, 0, 1258, 944, {8, 16}}},
    };
    for (const Case& c : cases) {
        const terminal::PixelPlacement p =
            terminal::place_in_pixels(c.columns, c.rows, c.cell, c.max_px, c.max_px);
        EXPECT_EQ(p.left, c.placement.left) << c.columns << "x" << c.rows << " " << c.max_px;
        EXPECT_EQ(p.top, c.placement.top) << c.columns << "x" << c.rows << " " << c.max_px;
        EXPECT_EQ(p.width_px, c.placement.width_px) << c.columns << "x" << c.rows;
        EXPECT_EQ(p.height_px, c.placement.height_px) << c.columns << "x" << c.rows;
    }
}

TEST(Base64, KnownVectors) {
    // RFC 4648's test vectors, and bytes above 127.
    const std::vector<std::pair<std::string_view, std::string_view>> cases = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xff\xfe\x80", "//6A"},
    };
    for (const auto& [bytes, encoded] : cases) {
        std::string out = "x";
        terminal::append_base64(
            std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), out);
        EXPECT_EQ(out, "x" + std::string(encoded)) << bytes;
    }
}

TEST(TmuxPassthrough, WrapsAndDoublesEachEscape) {
    std::string out;
    terminal::append_tmux_passthrough("\x1b_Ga=d\x1b\\", out);
    EXPECT_EQ(out, "\x1bPtmux;\x1b\x1b_Ga=d\x1b\x1b\\\x1b\\");
}

// tmux's "left top width height status position": a status line at the top
// moves the pane down by its lines; answers that are not all there, or not
// numbers, or a pane of no size, give nothing.
TEST(TmuxPassthrough, PaneAreaFromTmuxsAnswer) {
    struct Case {
        std::string_view answer;
        std::optional<terminal::OutputArea> area;
    };
    const Case cases[] = {
        {"50 0 50 23 on bottom", terminal::OutputArea{50, 0, 50, 23, false}},
        {"50 0 50 23 on top", terminal::OutputArea{50, 1, 50, 23, false}},
        {"0 4 80 19 3 top", terminal::OutputArea{0, 7, 80, 19, false}},
        {"0 4 80 19 off top", terminal::OutputArea{0, 4, 80, 19, false}},
        {"31 12 49 11 2 bottom", terminal::OutputArea{31, 12, 49, 11, false}},
        {"", std::nullopt},
        {"50 0 50 on bottom", std::nullopt},
        {"50 0 x 23 on bottom", std::nullopt},
        {"50 -1 50 23 on bottom", std::nullopt},
        {"50 0 0 23 on bottom", std::nullopt},
        {"50 0 50 23 on bottom extra", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<terminal::OutputArea> area = terminal::parse_tmux_pane_area(c.answer);
        ASSERT_EQ(area.has_value(), c.area.has_value()) << c.answer;
        if (!area) continue;
        EXPECT_EQ(area->left, c.area->left) << c.answer;
        EXPECT_EQ(area->top, c.area->top) << c.answer;
        EXPECT_EQ(area->columns, c.area->columns) << c.answer;
        EXPECT_EQ(area->rows, c.area->rows) << c.answer;
        EXPECT_FALSE(area->whole_screen) << c.answer;
    }
}

// The cursor moves within the area; a pane's clear erases its rows alone,
// the whole screen's is one erase of the display.
TEST(OutputArea, CursorAndClearStayWithinTheArea) {
    const terminal::OutputArea pane{50, 1, 4, 2, false};
    std::string out;
    terminal::append_cursor(out, pane, 0, 0);
    terminal::append_cursor(out, pane, 1, 3);
    EXPECT_EQ(out, "\x1b[2;51H\x1b[3;54H");
    out.clear();
    terminal::append_clear(out, pane);
    EXPECT_EQ(out, "\x1b[0m\x1b[2;51H\x1b[4X\x1b[3;51H\x1b[4X");
    out.clear();
    terminal::append_clear(out, terminal::OutputArea{});
    EXPECT_EQ(out, "\x1b[0m\x1b[2J");
}

// Cells share the picture's pixels in order, each at least one, none left
// over: fewer cells than pixels (80 columns over 320), as many, and more
// (a 400-column terminal over 320 pixels).
TEST(SharePixels, EveryCellCoversItsOwnPixelsInOrder) {
    struct Case {
        int parts, pixels;
    };
    for (const Case c :
         {Case{80, 320}, Case{67, 320}, Case{320, 320}, Case{400, 320}, Case{7, 200}}) {
        std::vector<uint16_t> start, end;
        terminal::share_pixels(c.parts, c.pixels, start, end);
        ASSERT_EQ(start.size(), static_cast<size_t>(c.parts));
        EXPECT_EQ(start.front(), 0);
        EXPECT_EQ(end.back(), c.pixels);
        for (int i = 0; i < c.parts; ++i) {
            EXPECT_LT(start[i], end[i]) << c.parts << " over " << c.pixels << ", part " << i;
            EXPECT_LE(end[i], c.pixels);
            if (i > 0 && c.parts <= c.pixels) {
                EXPECT_EQ(start[i], end[i - 1]) << i;
            }
        }
    }
}

}  // namespace
