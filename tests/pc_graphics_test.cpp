// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The graphics library's operations as the demo relies on them: the mode
// set, the two page choices, clearing only the active page and the pixel
// read with the adapter state it leaves behind.
#include "pc/graphics.hpp"

#include <gtest/gtest.h>

#include "pc/machine.hpp"
#include "support/test_machine.hpp"

namespace {

namespace gfx = pc::graphics;

// A page takes 320 * 200 / 8 = 8000 bytes in each plane, so 192 bytes remain unused before the
// next multiple of 0x2000.
constexpr uint16_t PAGE_1 = 0x2000;
constexpr uint16_t LOGO_0 = 0x4000;

pc::Adapter& adapter() {
    return testing_support::machine().adapter;
}

// A word written to the index port carries the index in its low byte and the value in its high
// byte: index 5 with value 0x0A goes out as 0x0A05.
void graphics(uint8_t index, uint8_t value) {
    pc::out_word(testing_support::machine(), pc::GRAPHICS_INDEX,
                 static_cast<uint16_t>((value << 8) | index));
}

// Scrambles every register the library's default write state covers.
void disturb_write_state() {
    graphics(pc::GC_MODE, 0x0A);  // write mode 2, read mode 1
    graphics(pc::GC_BIT_MASK, 0x10);
    graphics(pc::GC_SET_RESET, 0x05);
    graphics(pc::GC_ENABLE_SET_RESET, 0x0F);
    // 0x1B is a rotation by 3 in the low bits with function 3, XOR, in bits 3 and 4.
    graphics(pc::GC_DATA_ROTATE, 0x1B);
    graphics(pc::GC_READ_MAP_SELECT, 0x02);
    // Index 2, the map mask, gets 3: CPU writes then reach planes 0 and 1 only.
    pc::out_word(testing_support::machine(), pc::SEQUENCER_INDEX, 0x0302);
}

void expect_default_write_state() {
    // The mask 0x0B keeps the write mode (bits 0 and 1) and the read mode (bit 3); the register's
    // other bits are not compared.
    EXPECT_EQ(adapter().graphics_register(pc::GC_MODE) & 0x0B, 0x00);
    EXPECT_EQ(adapter().graphics_register(pc::GC_BIT_MASK), 0xFF);
    EXPECT_EQ(adapter().graphics_register(pc::GC_SET_RESET), 0x00);
    EXPECT_EQ(adapter().graphics_register(pc::GC_ENABLE_SET_RESET), 0x00);
    EXPECT_EQ(adapter().graphics_register(pc::GC_DATA_ROTATE), 0x00);
    EXPECT_EQ(adapter().map_mask(), 0x0F);
    // A CPU write now stores its byte unchanged in all four planes.
    adapter().cpu_write(0xF000, 0xC6);
    // 0xC6 is no palindrome in bits, so a leftover rotation would show: turned right by 3 it
    // becomes 0xD8. The byte stays in memory at 0xF000, which callers that inspect memory must
    // allow for.
    for (int p = 0; p < 4; ++p) EXPECT_EQ(adapter().plane_byte(p, 0xF000), 0xC6) << "plane " << p;
}

// Ignores pictures and counts how often the machine reports that the start-up mode is back.
class MonitorSpy : public pc::Monitor {
  public:
    void show_frame(const pc::Picture&, pc::Keyboard&) override {}
    void video_mode_restored() override { ++restored; }
    int restored = 0;
};

class GraphicsLibrary : public ::testing::Test {
  protected:
    // The reset detaches any monitor, so the spy is attached after it. The mode set comes last,
    // because the reset also leaves graphics mode.
    void SetUp() override {
        testing_support::machine().reset();
        testing_support::machine().attach_monitor(&monitor);
        gfx::set_video_mode(testing_support::machine(), gfx::MODE_16_COLOUR_320X200);
    }
    // Detaches the spy before it is destroyed with the fixture, so the shared machine keeps no
    // pointer to it.
    void TearDown() override { testing_support::machine().reset(); }
    MonitorSpy monitor;
};

TEST_F(GraphicsLibrary, ModeSetClearsMemoryAndGivesTheDefaultState) {
    // The marks lie in plane 2, which the map mask set by disturb_write_state shuts off from CPU
    // writes. Clearing them therefore cannot rely on the write state the call finds.
    for (const uint16_t offset : {0x0000, 0x2000, 0xBF3F, 0xFFFF}) {
        adapter().set_plane_byte(2, offset, 0x5A);
    }
    gfx::set_active_page(testing_support::machine(), 1);
    gfx::set_visible_page(testing_support::machine(), 1);
    disturb_write_state();
    // SetUp has already switched graphics mode on; turning it off here makes the later check
    // depend on the second mode set.
    testing_support::machine().set_graphics_mode(false);

    gfx::set_video_mode(testing_support::machine(), gfx::MODE_16_COLOUR_320X200);

    EXPECT_TRUE(testing_support::machine().graphics_mode());
    EXPECT_EQ(testing_support::machine().library.active_page, 0);
    EXPECT_EQ(testing_support::machine().library.visible_page, 0);
    EXPECT_EQ(adapter().start_address(), 0x0000);
    int lit = 0;
    // A memory cell holds the bytes of all four planes at one offset. The count must precede
    // expect_default_write_state, which itself writes to memory.
    for (const uint32_t cell : adapter().memory()) lit += cell != 0;
    EXPECT_EQ(lit, 0);
    expect_default_write_state();
}

TEST_F(GraphicsLibrary, RestoringTheStartUpModeLeavesGraphicsAndTellsTheMonitor) {
    EXPECT_EQ(monitor.restored, 0);
    gfx::set_video_mode(testing_support::machine(), gfx::MODE_DEFAULT);
    EXPECT_FALSE(testing_support::machine().graphics_mode());
    EXPECT_EQ(monitor.restored, 1);
    // An unknown mode changes nothing.
    EXPECT_EQ(gfx::set_video_mode(testing_support::machine(), 7), 0);
    EXPECT_FALSE(testing_support::machine().graphics_mode());
    EXPECT_EQ(monitor.restored, 1);
}

TEST_F(GraphicsLibrary, ClearScreenFillsOnlyTheActivePage) {
    // Given pages 0 and 1 and the first logo frame full of colour 13
    for (uint16_t offset = 0; offset < 0x6000; ++offset) {
        // Colour 13 is binary 1101, hence planes 0, 2 and 3. Plane 1 stays clear, which gives the
        // cell value 0xFFFF00FF with plane p in byte p.
        for (const int p : {0, 2, 3}) adapter().set_plane_byte(p, offset, 0xFF);
    }
    gfx::set_active_page(testing_support::machine(), 1);
    disturb_write_state();
    // When the active page 1 is cleared
    gfx::clear_screen(testing_support::machine());
    // Then exactly its 8000 bytes per plane are black
    for (uint32_t offset = 0; offset < 0x6000; ++offset) {
        // The cleared range ends before 0x3F40; the 192 bytes from there to 0x3FFF must keep their
        // colour.
        const bool cleared = offset >= PAGE_1 && offset < PAGE_1 + 8000u;
        ASSERT_EQ(adapter().memory()[offset], cleared ? 0u : 0xFFFF00FFu) << "offset " << offset;
    }
    expect_default_write_state();
}

TEST_F(GraphicsLibrary, ReadPixelGivesTheColourOnTheActivePage) {
    // Row 7 of page 1: colours 8..15 in pixels 16..23; page 0 differs there.
    const uint8_t planes[4] = {0x55, 0x33, 0x0F, 0xFF};
    for (int p = 0; p < 4; ++p) {
        // A row is 40 bytes, and byte 2 of it holds pixels 16 to 23.
        adapter().set_plane_byte(p, PAGE_1 + 7 * 40 + 2, planes[p]);
        // 0x81 in every plane gives page 0 colour 15 at pixels 16 and 23 and 0 between them, so a
        // read from the wrong page is noticed.
        adapter().set_plane_byte(p, 7 * 40 + 2, 0x81);
    }
    // 7999 is 199 * 40 + 39, the last byte of the page, and its lowest bit is the rightmost pixel.
    adapter().set_plane_byte(1, PAGE_1 + 7999, 0x01);  // pixel (319, 199): colour 2
    gfx::set_active_page(testing_support::machine(), 1);
    for (int16_t i = 0; i < 8; ++i) {
        // Repeated for each pixel, because a read puts the default state back and the next would
        // otherwise not meet a disturbed one.
        disturb_write_state();
        EXPECT_EQ(gfx::read_pixel(testing_support::machine(), static_cast<int16_t>(16 + i), 7),
                  8 + i);
        expect_default_write_state();
    }
    EXPECT_EQ(gfx::read_pixel(testing_support::machine(), 15, 7), 0);
    EXPECT_EQ(gfx::read_pixel(testing_support::machine(), 24, 7), 0);
    EXPECT_EQ(gfx::read_pixel(testing_support::machine(), 319, 199), 2);
    EXPECT_EQ(gfx::read_pixel(testing_support::machine(), 16, 6), 0);
    gfx::set_active_page(testing_support::machine(), 0);
    EXPECT_EQ(gfx::read_pixel(testing_support::machine(), 16, 7), 15);
    EXPECT_EQ(gfx::read_pixel(testing_support::machine(), 17, 7), 0);
}

TEST_F(GraphicsLibrary, ReadPixelOffTheScreenIsMinusOneAndStillLeavesTheDefaultState) {
    // Fills both pages with colour 1, so a missing range check would give 1: x = 320 in row 0
    // would land on the first pixel of row 1.
    for (uint16_t offset = 0; offset < 0x4000; ++offset) adapter().set_plane_byte(0, offset, 0xFF);
    // One step beyond each of the four edges, then the extremes of int16_t.
    const int16_t off_screen[][2] = {{-1, 0}, {320, 0}, {0, -1}, {0, 200}, {-32768, 32767}};
    for (const auto& xy : off_screen) {
        disturb_write_state();
        EXPECT_EQ(gfx::read_pixel(testing_support::machine(), xy[0], xy[1]), -1)
            << xy[0] << "," << xy[1];
        expect_default_write_state();
    }
}

TEST_F(GraphicsLibrary, VisiblePageWritesTheStartAddressWithoutWaiting) {
    const uint64_t now = testing_support::machine().now_dots();
    gfx::set_visible_page(testing_support::machine(), 1);
    EXPECT_EQ(adapter().start_address(), PAGE_1);
    EXPECT_EQ(testing_support::machine().displayed_start(),
              0x0000);  // taken up at the next retrace
    // An unchanged clock shows that the call did not wait for a retrace.
    EXPECT_EQ(testing_support::machine().now_dots(), now);
    gfx::set_visible_page(testing_support::machine(), 0);
    EXPECT_EQ(adapter().start_address(), 0x0000);
    // Pages that do not exist are refused.
    EXPECT_EQ(gfx::set_visible_page(testing_support::machine(), 2), -1);
    EXPECT_EQ(gfx::set_visible_page(testing_support::machine(), -1), -1);
    EXPECT_EQ(adapter().start_address(), 0x0000);
    EXPECT_EQ(gfx::set_active_page(testing_support::machine(), 2), -1);
    EXPECT_EQ(testing_support::machine().library.active_page, 0);
    // Page 2 would begin exactly at the first logo frame, 2 * 0x2000 = 0x4000, so accepting that
    // number would show or overwrite the logo's memory.
    static_assert(LOGO_0 == 2 * PAGE_1);
}

}  // namespace
