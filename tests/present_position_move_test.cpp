// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// Where the front ends' keys for going back and on lead.
#include <gtest/gtest.h>

#include <cstdint>

#include "present/position_move.hpp"

namespace {

using present::PositionMove;

TEST(PositionMove, FiveSecondsBackOrOnOrToTheStartAndNeverBeforeIt) {
    struct Case {
        PositionMove move;
        uint64_t from;
        uint64_t to;
    };
    const Case cases[] = {
        {PositionMove::Back, 1000, 650},  {PositionMove::Back, 351, 1},
        {PositionMove::Back, 350, 0},     {PositionMove::Back, 349, 0},
        {PositionMove::Back, 0, 0},       {PositionMove::On, 0, 350},
        {PositionMove::On, 42000, 42350}, {PositionMove::Start, 0, 0},
        {PositionMove::Start, 9999, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(present::position_after(c.move, c.from), c.to)
            << static_cast<int>(c.move) << " from " << c.from;
    }
    // The newest frame is the one a going to one position less shows, so
    // that keys one after another move by exactly five seconds each.
    EXPECT_EQ(present::position_of_newest(0), 0U);
    EXPECT_EQ(present::position_of_newest(1), 0U);
    EXPECT_EQ(present::position_of_newest(352), 351U);
    // Five seconds of the demo's 70.086 frames a second.
    EXPECT_EQ(present::POSITION_STEP_FRAMES, static_cast<uint64_t>(5 * 70.086));
}

}  // namespace
