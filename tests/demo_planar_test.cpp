// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The pixel write, the latched page copy and the retrace waits, checked
// against the plane contents and the registers they leave.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "pc/graphics.hpp"
#include "pc/machine.hpp"
#include "planar/primitives.hpp"
#include "support/demo_under_test.hpp"
#include "support/drawing.hpp"
#include "support/fixtures.hpp"

namespace {

using testing_support::the_demo;

using testing_support::colour_at;

class VideoPrimitives : public ::testing::Test {
  protected:
    void SetUp() override { testing_support::prepare_drawing_page(); }

    static std::array<uint32_t, 0x10000> memory() { return the_demo().machine.adapter.memory(); }
};

struct PixelPlace {
    const char* name;
    int16_t x, y;
    uint16_t offset;
    uint8_t bit;
};

class PixelWrite : public VideoPrimitives, public ::testing::WithParamInterface<PixelPlace> {};

TEST_P(PixelWrite, ChangesOnlyItsOwnBitInEachPlane) {
    // Given an empty page, when one pixel of colour 0Bh (planes 0, 1 and 3) is plotted
    const PixelPlace& c = GetParam();
    const auto before = memory();
    the_demo().plot_pixel(c.x, c.y, 0x0B);
    // Then only its byte changed, and there only its bit in those planes
    const auto after = memory();
    for (uint32_t offset = 0; offset < after.size(); ++offset) {
        if (offset == c.offset) continue;
        ASSERT_EQ(after[offset], before[offset]) << "offset " << offset;
    }
    EXPECT_EQ(the_demo().machine.adapter.plane_byte(0, c.offset), c.bit);
    EXPECT_EQ(the_demo().machine.adapter.plane_byte(1, c.offset), c.bit);
    EXPECT_EQ(the_demo().machine.adapter.plane_byte(2, c.offset), 0);
    EXPECT_EQ(the_demo().machine.adapter.plane_byte(3, c.offset), c.bit);
}

INSTANTIATE_TEST_SUITE_P(Places, PixelWrite,
                         ::testing::Values(PixelPlace{"top_left", 0, 0, 0, 0x80},
                                           PixelPlace{"bottom_right", 319, 199, 7999, 0x01},
                                           PixelPlace{"inside", 13, 7, 281, 0x04}),
                         [](const ::testing::TestParamInfo<PixelPlace>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(VideoPrimitives, PixelOffTheScreenTouchesNeitherMemoryNorRegisters) {
    // Given distinctive register contents
    pc::out_word(the_demo().machine, pc::GRAPHICS_INDEX, 0x5A08);  // bit mask 5Ah
    pc::out_word(the_demo().machine, pc::GRAPHICS_INDEX, 0x0805);  // read mode 1
    const auto before = memory();
    for (auto [x, y] :
         {std::pair<int16_t, int16_t>{320, 0}, {0, 200}, {-1, 0}, {0, -1}, {-32768, 5}}) {
        the_demo().plot_pixel(x, y, 15);
    }
    EXPECT_EQ(memory(), before);
    EXPECT_EQ(the_demo().machine.adapter.graphics_register(pc::GC_BIT_MASK), 0x5A);
    EXPECT_EQ(the_demo().machine.adapter.graphics_register(pc::GC_MODE), 0x08);
}

TEST_F(VideoPrimitives, NeighbouringPixelsInOneByteKeepTheirColours) {
    the_demo().plot_pixel(8, 3, 0x0C);
    the_demo().plot_pixel(9, 3, 0x05);
    the_demo().plot_pixel(10, 3, 0x1B);  // only the low four bits reach the planes
    EXPECT_EQ(colour_at(8, 3), 0x0C);
    EXPECT_EQ(colour_at(9, 3), 0x05);
    EXPECT_EQ(colour_at(10, 3), 0x0B);
    EXPECT_EQ(colour_at(11, 3), 0);
    EXPECT_EQ(colour_at(7, 3), 0);
}

TEST_F(VideoPrimitives, ColourZeroOnBlackLeavesThePageUnchanged) {
    const auto before = memory();
    the_demo().plot_pixel(100, 100, 0);
    EXPECT_EQ(memory(), before);
}

TEST_F(VideoPrimitives, PixelsGoToThePageThatVideoSegmentNames) {
    the_demo().set_video_segment(0xA200);
    the_demo().plot_pixel(0, 0, 9);
    EXPECT_EQ(colour_at(0, 0, 0x2000), 9);
    EXPECT_EQ(colour_at(0, 0, 0x0000), 0);
}

TEST_F(VideoPrimitives, PageCopyMovesAllFourPlanesAndNothingElse) {
    // Given a source page with a different pattern in every plane
    for (uint16_t i = 0; i < 8000; ++i) {
        for (int plane = 0; plane < 4; ++plane) {
            the_demo().machine.adapter.set_plane_byte(plane, static_cast<uint16_t>(0x6000 + i),
                                                      static_cast<uint8_t>(i * 7 + plane * 61 + 3));
        }
    }
    for (int plane = 0; plane < 4; ++plane) {
        the_demo().machine.adapter.set_plane_byte(plane, 0x2000 + 8000,
                                                  static_cast<uint8_t>(0xA5 + plane));
    }
    pc::out_word(the_demo().machine, pc::SEQUENCER_INDEX, 0x0302);  // only planes 0 and 1
    const auto before = memory();

    the_demo().copy_video_block(0x2000, 0x6000);

    const auto after = memory();
    for (uint16_t i = 0; i < 8000; ++i) {
        ASSERT_EQ(after[0x2000u + i], before[0x6000u + i]) << "offset " << i;
        ASSERT_EQ(after[0x6000u + i], before[0x6000u + i]);
    }
    EXPECT_EQ(after[0x2000 + 8000], before[0x2000 + 8000]);
    EXPECT_EQ(the_demo().machine.adapter.map_mask(), 0x0F);
}

TEST_F(VideoPrimitives, PageCopySelectsWriteModeOneKeepingTheOtherModeBits) {
    struct Case {
        uint8_t before, after;
    };
    for (const Case& c : {Case{0x02, 0x01}, Case{0x0A, 0x09}, Case{0x00, 0x01}, Case{0x13, 0x11}}) {
        pc::out_word(the_demo().machine, pc::GRAPHICS_INDEX,
                     static_cast<uint16_t>((c.before << 8) | pc::GC_MODE));
        the_demo().copy_video_block(0x0000, 0x4000);
        EXPECT_EQ(the_demo().machine.adapter.graphics_register(pc::GC_MODE), c.after)
            << "from " << int{c.before};
    }
}

TEST_F(VideoPrimitives, RetraceWaitsReturnAtOnceWhenTheirConditionHolds) {
    // Outside a retrace: waiting for the display does not move the clock.
    const uint64_t start = the_demo().machine.now_dots();
    ASSERT_FALSE(pc::in_vertical_retrace(start));
    the_demo().wait_display_active();
    EXPECT_EQ(the_demo().machine.now_dots(), start);

    // Waiting for the retrace lands on its first dot ...
    the_demo().wait_retrace_start();
    const uint64_t retrace = the_demo().machine.now_dots();
    EXPECT_EQ(retrace % pc::FRAME_DOTS, pc::RETRACE_START_DOTS);
    // ... and asking again during it returns without waiting.
    the_demo().wait_retrace_start();
    EXPECT_EQ(the_demo().machine.now_dots(), retrace);

    the_demo().wait_display_active();
    EXPECT_EQ(the_demo().machine.now_dots(), retrace + pc::RETRACE_DOTS);
}

}  // namespace
