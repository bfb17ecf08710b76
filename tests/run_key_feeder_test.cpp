// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The key script fed frame by frame: keys in the order of their frames
// (those of one frame in the script's order), each once, a full buffer
// dropping what does not fit.
#include "run/key_feeder.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "pc/keyboard.hpp"

namespace {

std::vector<uint16_t> drain(pc::Keyboard& keyboard) {
    std::vector<uint16_t> keys;
    while (!keyboard.empty()) keys.push_back(keyboard.pop());
    return keys;
}

TEST(KeyFeeder, KeysEnterByTheirFramesOnceEachInTheScriptsOrderWithinAFrame) {
    run::KeyFeeder feeder({{7, 0x0741}, {2, 0x0242}, {7, 0x0743}, {0, 0x0044}, {2, 0x0245}});
    pc::Keyboard keyboard;
    feeder.deliver(0, keyboard);
    EXPECT_EQ(drain(keyboard), (std::vector<uint16_t>{0x0044}));
    feeder.deliver(1, keyboard);
    EXPECT_TRUE(drain(keyboard).empty());
    feeder.deliver(6, keyboard);
    EXPECT_EQ(drain(keyboard), (std::vector<uint16_t>{0x0242, 0x0245}));
    feeder.deliver(6, keyboard);
    EXPECT_TRUE(drain(keyboard).empty());
    // A frame passed over delivers what was due by then.
    feeder.deliver(40, keyboard);
    EXPECT_EQ(drain(keyboard), (std::vector<uint16_t>{0x0741, 0x0743}));
}

TEST(KeyFeeder, AFullBufferDropsTheKeysThatDoNotFit) {
    std::vector<run::ScriptedKey> script;
    for (int i = 0; i < pc::Keyboard::CAPACITY + 3; ++i) {
        script.push_back({5, static_cast<uint16_t>(0x3000 + i)});
    }
    run::KeyFeeder feeder(script);
    pc::Keyboard keyboard;
    feeder.deliver(5, keyboard);
    const std::vector<uint16_t> entered = drain(keyboard);
    ASSERT_EQ(entered.size(), static_cast<size_t>(pc::Keyboard::CAPACITY));
    EXPECT_EQ(entered.front(), 0x3000);
    EXPECT_EQ(entered.back(), 0x3000 + pc::Keyboard::CAPACITY - 1);
    // The dropped keys are gone, not held back for later.
    feeder.deliver(6, keyboard);
    EXPECT_TRUE(keyboard.empty());
}

}  // namespace
