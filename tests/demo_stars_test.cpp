// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The star field: the random source, the start values and respawn schedule,
// and the plot-only-on-black rule on the drawing page.
#include "stars/stars.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "pc/graphics.hpp"
#include "pc/machine.hpp"
#include "planar/primitives.hpp"
#include "support/demo_under_test.hpp"

namespace {

using testing_support::the_demo;

constexpr int16_t PAGE_1 = 1;
constexpr uint16_t PAGE_BYTES_STRIDE = 0x2000;

bool same(const demo::Star& a, const demo::Star& b) {
    return a.x == b.x && a.y == b.y && a.speed == b.speed && a.colour == b.colour;
}

std::string describe(const demo::Star& s) {
    return "{x " + std::to_string(s.x) + ", y " + std::to_string(s.y) + ", speed " +
           std::to_string(s.speed) + ", colour " + std::to_string(s.colour) + "}";
}

// Colour of pixel (x, y) of a page, straight from the four planes.
int pixel(int page, int x, int y) {
    const auto offset = static_cast<uint16_t>(page * PAGE_BYTES_STRIDE + y * 40 + x / 8);
    int colour = 0;
    for (int plane = 0; plane < 4; ++plane) {
        if ((the_demo().machine.adapter.plane_byte(plane, offset) >> (7 - x % 8)) & 1) {
            colour |= 1 << plane;
        }
    }
    return colour;
}

// Sets a pixel behind the program's back, as the logo copy or a letter would.
void paint(int page, int x, int y, int colour) {
    const auto offset = static_cast<uint16_t>(page * PAGE_BYTES_STRIDE + y * 40 + x / 8);
    const auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
    for (int plane = 0; plane < 4; ++plane) {
        uint8_t byte = the_demo().machine.adapter.plane_byte(plane, offset);
        byte = ((colour >> plane) & 1) ? (byte | bit) : (byte & ~bit);
        the_demo().machine.adapter.set_plane_byte(plane, offset, byte);
    }
}

int non_black_pixels(int page) {
    int count = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) count += pixel(page, x, y) != 0 ? 1 : 0;
    }
    return count;
}

class StarField : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::fresh_demo();
        pc::graphics::set_video_mode(the_demo().machine, pc::graphics::MODE_16_COLOUR_320X200);
        for (uint16_t y = 0; y < demo::SCREEN_ROWS; ++y) {
            the_demo().row_table[y] = static_cast<uint16_t>(y * demo::ROW_BYTES);
        }
        draw_on(0);
        the_demo().init_stars();
    }

    // The driver's pairing: pixel writes and the library's reads on one page.
    static void draw_on(int16_t page) {
        the_demo().set_video_segment(page == 0 ? 0xA000 : 0xA200);
        pc::graphics::set_active_page(the_demo().machine, page);
    }

    // A fresh black page for the next update, as the logo copy gives one.
    static void clear_page() { pc::graphics::clear_screen(the_demo().machine); }

    // Parks every star in the middle of the screen, where it stays put for
    // a while and plots in black.
    static void park_stars() {
        for (demo::Star& star : the_demo().stars) star = demo::Star{20000, 10000, 1, 0};
    }
};

TEST_F(StarField, RandomSourceIsTheFixedLinearCongruentialSequence) {
    // Given the source at its start state
    // Then its draws are bits 16-30 of the state after each step; the
    // second state has bit 31 set, which must not show
    const std::array<int16_t, 6> expected{41, 18467, 6334, 26500, 19169, 15724};
    for (int16_t value : expected) EXPECT_EQ(the_demo().next_random(), value);
    // And init_stars does not reseed it
    const uint32_t state = the_demo().random_state;
    the_demo().init_stars();
    EXPECT_EQ(the_demo().random_state, state);
    EXPECT_EQ(the_demo().next_random(), 11478);
}

TEST_F(StarField, StartValuesPlaceEveryStarAtTheLeftEdgeInBlack) {
    for (int i = 0; i < demo::STAR_COUNT; ++i) {
        EXPECT_TRUE(same(the_demo().stars[static_cast<size_t>(i)],
                         demo::Star{static_cast<int16_t>(4 * i), 201, 1, 0}))
            << "star " << i << ": " << describe(the_demo().stars[static_cast<size_t>(i)]);
    }
}

TEST_F(StarField, FirstUpdateRespawnsStarZeroWithTheFirstThreeDraws) {
    // When the stars are updated once
    the_demo().update_stars();
    // Then star 0 has respawned at the right edge and is plotted there
    EXPECT_TRUE(same(the_demo().stars[0], demo::Star{31900, 6700, 784, 15}))
        << describe(the_demo().stars[0]);
    EXPECT_EQ(pixel(0, 319, 67), 15);
    // And the others only moved, still black at column 0, row 2
    for (int i = 1; i < demo::STAR_COUNT; ++i) {
        EXPECT_TRUE(same(the_demo().stars[static_cast<size_t>(i)],
                         demo::Star{static_cast<int16_t>(4 * i - 1), 201, 1, 0}))
            << "star " << i;
    }
    EXPECT_EQ(pixel(0, 0, 2), 0);
    EXPECT_EQ(non_black_pixels(0), 1);
    EXPECT_EQ(the_demo().next_random(), 26500);  // exactly three draws taken
}

TEST_F(StarField, RespawnScheduleFollowsTheStartPositionsAndSpeeds) {
    struct Respawn {
        int update;
        int star;
        demo::Star after;
    };
    // Star i's first respawn is in update 4i + 1; star 0 (speed 784) comes
    // back in update 42 with the draws that follow star 10's.
    const std::array<Respawn, 5> respawns{{
        {1, 0, {31900, 6700, 784, 15}},
        {5, 1, {31900, 16900, 574, 11}},
        {9, 2, {31900, 15800, 612, 11}},
        {41, 10, {31900, 12600, 421, 15}},
        {42, 0, {31900, 6900, 762, 11}},
    }};
    std::array<int, demo::STAR_COUNT> first_respawn{};
    for (int update = 1; update <= 93; ++update) {
        clear_page();
        the_demo().update_stars();
        for (const Respawn& respawn : respawns) {
            if (respawn.update != update) continue;
            const demo::Star& star = the_demo().stars[static_cast<size_t>(respawn.star)];
            EXPECT_TRUE(same(star, respawn.after))
                << "update " << update << ", star " << respawn.star << ": " << describe(star);
            EXPECT_EQ(pixel(0, 319, respawn.after.y / 100), respawn.after.colour)
                << "update " << update << ", star " << respawn.star;
        }
        if (update == 41) {
            EXPECT_EQ(the_demo().stars[0].x, 31900 - 40 * 784)
                << "star 0 respawns only in update 42";
        }
        for (int i = 0; i < demo::STAR_COUNT; ++i) {
            if (first_respawn[static_cast<size_t>(i)] == 0 &&
                the_demo().stars[static_cast<size_t>(i)].x == 31900) {
                first_respawn[static_cast<size_t>(i)] = update;
            }
        }
    }
    for (int i = 0; i < demo::STAR_COUNT; ++i) {
        EXPECT_EQ(first_respawn[static_cast<size_t>(i)], 4 * i + 1) << "star " << i;
    }
}

class CoveredStar : public StarField, public testing::WithParamInterface<int> {};

TEST_P(CoveredStar, IsNotDrawnButMovesOn) {
    // Given the pixel where star 0 will respawn covered
    const int cover = GetParam();
    paint(0, 319, 67, cover);
    // When the star respawns there
    the_demo().update_stars();
    // Then the cover stays, the star is not drawn
    EXPECT_EQ(the_demo().stars[0].x, 31900);
    EXPECT_EQ(pixel(0, 319, 67), cover);
    EXPECT_EQ(non_black_pixels(0), 1);
    // And in the next update it shows on black at its new column
    the_demo().update_stars();
    EXPECT_EQ(the_demo().stars[0].x, 31900 - 784);
    EXPECT_EQ(pixel(0, 311, 67), 15);
    EXPECT_EQ(pixel(0, 319, 67), cover);
}

// Colours with a single plane each catch a black test that looks at fewer
// than all four planes; 12 is the letters' colour.
INSTANTIATE_TEST_SUITE_P(Covers, CoveredStar, testing::Values(1, 2, 4, 8, 9, 12),
                         [](const testing::TestParamInfo<int>& info) {
                             return "colour_" + std::to_string(info.param);
                         });

struct SharedPixel {
    int16_t lower, higher;  // colours of the lower- and the higher-numbered star
};

class StarsOnOnePixel : public StarField, public testing::WithParamInterface<SharedPixel> {};

TEST_P(StarsOnOnePixel, TheLowerNumberedIsDrawn) {
    const SharedPixel& c = GetParam();
    park_stars();
    // Given stars 3 and 7 that both reach (50, 30) in the next update
    the_demo().stars[3] = demo::Star{5100, 3000, 100, c.lower};
    the_demo().stars[7] = demo::Star{5250, 3000, 250, c.higher};
    the_demo().update_stars();
    // Then star 3 is the one drawn, and both moved
    EXPECT_EQ(pixel(0, 50, 30), c.lower);
    EXPECT_EQ(the_demo().stars[3].x, 5000);
    EXPECT_EQ(the_demo().stars[7].x, 5000);
    EXPECT_EQ(non_black_pixels(0), 1);
}

INSTANTIATE_TEST_SUITE_P(Colours, StarsOnOnePixel,
                         testing::Values(SharedPixel{11, 15}, SharedPixel{15, 11}),
                         [](const testing::TestParamInfo<SharedPixel>& info) {
                             return "lower_" + std::to_string(info.param.lower) + "_higher_" +
                                    std::to_string(info.param.higher);
                         });

TEST_F(StarField, StarAtTheLeftColumnRespawnsAtTheRightEdgeNextTime) {
    park_stars();
    // Given a star that will be at x = 50, inside column 0
    the_demo().stars[5] = demo::Star{150, 4400, 100, 15};
    the_demo().update_stars();
    EXPECT_EQ(the_demo().stars[5].x, 50);
    EXPECT_EQ(pixel(0, 0, 44), 15);
    // When x falls below 0
    clear_page();
    the_demo().update_stars();
    // Then it is drawn at column 319 on its new row instead, never left of 0
    const demo::Star& star = the_demo().stars[5];
    EXPECT_EQ(star.x, 31900);
    EXPECT_EQ(pixel(0, 319, star.y / 100), star.colour);
    EXPECT_EQ(pixel(0, 0, 44), 0);
    EXPECT_EQ(non_black_pixels(0), 1);
}

TEST_F(StarField, TestsAndPlotsTheDrawingPageOnly) {
    // Given page 1 as the drawing page and the respawn pixel covered on page 0
    draw_on(PAGE_1);
    paint(0, 319, 67, 12);
    // When star 0 respawns
    the_demo().update_stars();
    // Then it appears on page 1, and page 0 is left as it was
    EXPECT_EQ(pixel(1, 319, 67), 15);
    EXPECT_EQ(non_black_pixels(1), 1);
    EXPECT_EQ(pixel(0, 319, 67), 12);
    EXPECT_EQ(non_black_pixels(0), 1);
    // And a cover on page 1 hides the star even where page 0 is black
    paint(1, 311, 67, 8);
    the_demo().update_stars();
    EXPECT_EQ(pixel(1, 311, 67), 8);
    EXPECT_EQ(pixel(0, 311, 67), 0);
}

struct SpeedTarget {
    const char* name;
    int remainder;  // of the third draw, mod 800
    int16_t speed;
};

class RespawnSpeed : public StarField, public testing::WithParamInterface<SpeedTarget> {};

TEST_P(RespawnSpeed, ThirdDrawSetsItFromFiftyTo849) {
    // Given the source just before a respawn whose third draw leaves the
    // remainder (found by running the source itself)
    const SpeedTarget& target = GetParam();
    the_demo().random_state = demo::RANDOM_SEED;
    std::vector<uint32_t> states;
    std::vector<int16_t> draws;
    size_t start = 0;
    for (size_t n = 0; n < 100000; ++n) {
        states.push_back(the_demo().random_state);
        draws.push_back(the_demo().next_random());
        if (n >= 2 && draws[n] % 800 == target.remainder) {
            start = n - 2;
            break;
        }
    }
    ASSERT_EQ(draws[start + 2] % 800, target.remainder);
    the_demo().random_state = states[start];
    park_stars();
    the_demo().stars[0] = demo::Star{0, 201, 1, 0};
    // When star 0 respawns
    the_demo().update_stars();
    // Then its speed is the extreme one
    EXPECT_EQ(the_demo().stars[0].speed, target.speed);
    the_demo().update_stars();
    EXPECT_EQ(the_demo().stars[0].x, 31900 - target.speed);
}

INSTANTIATE_TEST_SUITE_P(Extremes, RespawnSpeed,
                         testing::Values(SpeedTarget{"slowest", 0, 50},
                                         SpeedTarget{"fastest", 799, 849}),
                         [](const testing::TestParamInfo<SpeedTarget>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(StarField, LongRunKeepsEveryStarOnTheScreenAndInRange) {
    // Given the field running for many frames, each on a fresh page
    for (int update = 1; update <= 3000; ++update) {
        clear_page();
        the_demo().update_stars();
        // Then every star that has come in lies on the screen with a legal
        // row, speed and colour, and shows unless a star before it took its
        // pixel
        for (size_t i = 0; i < the_demo().stars.size(); ++i) {
            const demo::Star& star = the_demo().stars[i];
            if (star.colour == 0) continue;  // not yet respawned
            ASSERT_GE(star.x, 0) << "update " << update << ", star " << i;
            ASSERT_LE(star.x, 31900);
            ASSERT_EQ(star.y % 100, 0);
            ASSERT_GE(star.y, 0);
            ASSERT_LE(star.y, 19900);
            ASSERT_GE(star.speed, 50);
            ASSERT_LE(star.speed, 849);
            ASSERT_TRUE(star.colour == 11 || star.colour == 15);
            ASSERT_NE(pixel(0, star.x / 100, star.y / 100), 0);
        }
    }
}

}  // namespace
