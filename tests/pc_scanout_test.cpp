// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Every scan-out path this processor can run (the plain loop and the vector
// loops) against the planes read one bit at a time, on contents made to show
// a swapped plane, a reversed pixel or a word taken from the wrong place, and
// at display starts where the page wraps at the end of the 64 KiB plane
// (which splits it into runs that are not whole vector steps).
#include "pc/scanout.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Memory = std::array<uint32_t, pc::PLANE_BYTES>;

// 256 KiB each: static rather than on the stack.
Memory memory;
pc::Picture picture;

// Colour of (x, y) of the page at `start`, one plane bit at a time.
uint8_t reference_pixel(uint16_t start, int x, int y) {
    const auto offset = static_cast<uint16_t>(start + y * 40 + x / 8);
    uint8_t colour = 0;
    for (int p = 0; p < 4; ++p) {
        const auto plane_byte = static_cast<uint8_t>(memory[offset] >> (8 * p));
        colour |= static_cast<uint8_t>(((plane_byte >> (7 - x % 8)) & 1) << p);
    }
    return colour;
}

struct Contents {
    const char* name;
    uint32_t (*word)(uint32_t offset);
};

uint32_t random_word(uint32_t offset) {
    uint32_t state = offset * 2654435761u + 0x9E3779B9u;
    state ^= state >> 15;
    state *= 0x85EBCA6Bu;
    return state ^ (state >> 13);
}

const Contents CONTENTS[] = {
    {"random", random_word},
    // Each plane a different pattern, and each offset its own: a swapped
    // plane, pixel or word changes the colour.
    {"distinct_planes",
     [](uint32_t offset) {
         const auto low = static_cast<uint8_t>(offset);
         const auto high = static_cast<uint8_t>(offset >> 8);
         return uint32_t{low} | uint32_t{high} << 8 | uint32_t{static_cast<uint8_t>(~low)} << 16 |
                0x80u >> (offset % 8) << 24;
     }},
    // One lit pixel per word, colour 1, 2, 4 or 8 by the offset.
    {"single_bits",
     [](uint32_t offset) { return (0x80u >> (offset % 8)) << (8 * (offset / 8 % 4)); }},
    {"all_colour_15", [](uint32_t) { return 0xFFFFFFFFu; }},
};

struct ScanCase {
    pc::SimdPath path;
    const Contents* contents;
};

class ScanOutPaths : public ::testing::TestWithParam<ScanCase> {};

// 0xE0C1 leaves 7999 - 0x1F3E = 57 offsets after the wrap, an odd run.
constexpr std::array<uint16_t, 7> STARTS{0x0000, 0x2000, 0x4321, 0xE0C1, 0xF000, 0xFFFD, 0xFFFF};

TEST_P(ScanOutPaths, GiveThePlanesBitByBitAtEveryStart) {
    const ScanCase& c = GetParam();
    for (uint32_t offset = 0; offset < pc::PLANE_BYTES; ++offset) {
        memory[offset] = c.contents->word(offset);
    }
    for (const uint16_t start : STARTS) {
        picture.fill(0xEE);  // no colour index: a pixel left unwritten shows
        pc::scan_out(memory, start, picture, c.path);
        int wrong = 0;
        int first_wrong = -1;
        for (int y = 0; y < pc::SCREEN_HEIGHT; ++y) {
            for (int x = 0; x < pc::SCREEN_WIDTH; ++x) {
                if (picture[y * pc::SCREEN_WIDTH + x] == reference_pixel(start, x, y)) continue;
                if (wrong++ == 0) first_wrong = y * pc::SCREEN_WIDTH + x;
            }
        }
        EXPECT_EQ(wrong, 0) << "start " << start << ", first wrong pixel " << first_wrong;
    }
}

TEST_P(ScanOutPaths, GiveWhatThePlainPathGives) {
    const ScanCase& c = GetParam();
    for (uint32_t offset = 0; offset < pc::PLANE_BYTES; ++offset) {
        memory[offset] = c.contents->word(offset);
    }
    static pc::Picture plain;
    for (const uint16_t start : STARTS) {
        pc::scan_out(memory, start, plain, pc::SimdPath::Plain);
        pc::scan_out(memory, start, picture, c.path);
        EXPECT_TRUE(picture == plain) << "start " << start;
    }
}

std::vector<ScanCase> scan_cases() {
    std::vector<ScanCase> cases;
    for (const pc::SimdPath path : pc::simd_paths()) {
        for (const Contents& contents : CONTENTS) cases.push_back({path, &contents});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryPath, ScanOutPaths, ::testing::ValuesIn(scan_cases()),
                         [](const ::testing::TestParamInfo<ScanCase>& info) {
                             return std::string(pc::simd_path_name(info.param.path)) + "_" +
                                    info.param.contents->name;
                         });

TEST(VectorPathList, StartsWithThePlainPathAndNamesEachPathOnce) {
    const auto paths = pc::simd_paths();
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.front(), pc::SimdPath::Plain);
    std::vector<pc::SimdPath> sorted(paths.begin(), paths.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

}  // namespace
