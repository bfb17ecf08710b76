// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The adapter's CPU-visible behaviour: the four write modes with every
// register that takes part, the two read modes, register read-back, 16-bit
// port outputs and the video memory window.
#include "pc/adapter.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "pc/machine.hpp"
#include "support/test_machine.hpp"

namespace {

using Planes = std::array<uint8_t, 4>;  // plane 0 first

// Distinctive per-plane bytes, so that a swapped plane or a latch taken from
// the wrong place shows.
constexpr uint16_t LATCH_OFFSET = 0x1234;
constexpr uint16_t TARGET_OFFSET = 0x5678;
constexpr Planes LATCHED{0x3C, 0xA5, 0x0F, 0xF0};
constexpr Planes TARGET_BEFORE{0x11, 0x22, 0x44, 0x88};

// 256 KiB: static rather than on the stack.
pc::Adapter adapter;

void set_planes(uint16_t offset, const Planes& planes) {
    for (int p = 0; p < 4; ++p) adapter.set_plane_byte(p, offset, planes[p]);
}
Planes planes_of(const pc::Adapter& of, uint16_t offset) {
    Planes planes{};
    for (int p = 0; p < 4; ++p) planes[p] = of.plane_byte(p, offset);
    return planes;
}
Planes planes_at(uint16_t offset) {
    Planes planes{};
    for (int p = 0; p < 4; ++p) planes[p] = adapter.plane_byte(p, offset);
    return planes;
}
void graphics(uint8_t index, uint8_t value) {
    adapter.write_port16(pc::GRAPHICS_INDEX, static_cast<uint16_t>((value << 8) | index));
}
void map_mask(uint8_t value) {
    adapter.write_port16(pc::SEQUENCER_INDEX,
                         static_cast<uint16_t>((value << 8) | pc::SEQ_MAP_MASK));
}

struct WriteCase {
    const char* name;
    uint8_t mode;    // Graphics Mode register
    uint8_t rotate;  // Data Rotate: count | function << 3
    uint8_t set_reset;
    uint8_t enable_set_reset;
    uint8_t bit_mask;
    uint8_t map_mask;
    uint8_t cpu_byte;
    Planes expected;
};

constexpr uint8_t AND = 1 << 3, OR = 2 << 3, XOR = 3 << 3;

// Worked out by hand from LATCHED and TARGET_BEFORE.
constexpr WriteCase WRITE_CASES[] = {
    {"mode0_replace", 0x00, 0, 0, 0, 0xFF, 0x0F, 0x96, {0x96, 0x96, 0x96, 0x96}},
    // Planes 0 and 1 take set/reset (1 and 0); 2 and 3 the CPU byte.
    {"mode0_set_reset", 0x00, 0, 0x05, 0x03, 0xFF, 0x0F, 0x96, {0xFF, 0x00, 0x96, 0x96}},
    // 96h rotated right by 3 is D2h.
    {"mode0_rotate", 0x00, 3, 0, 0, 0xFF, 0x0F, 0x96, {0xD2, 0xD2, 0xD2, 0xD2}},
    {"mode0_and", 0x00, AND, 0, 0, 0xFF, 0x0F, 0x96, {0x14, 0x84, 0x06, 0x90}},
    {"mode0_or", 0x00, OR, 0, 0, 0xFF, 0x0F, 0x96, {0xBE, 0xB7, 0x9F, 0xF6}},
    {"mode0_xor", 0x00, XOR, 0, 0, 0xFF, 0x0F, 0x96, {0xAA, 0x33, 0x99, 0x66}},
    // High nibble from the CPU byte, low nibble from the latches.
    {"mode0_bit_mask", 0x00, 0, 0, 0, 0xF0, 0x0F, 0x96, {0x9C, 0x95, 0x9F, 0x90}},
    // Planes 1 and 3 are not written at all: they keep memory, not latches.
    {"mode0_map_mask", 0x00, 0, 0, 0, 0xFF, 0x05, 0x96, {0x96, 0x22, 0x96, 0x88}},
    // Rotation, then set/reset on plane 3, then XOR with the latches, then the bit mask.
    {"mode0_all_together", 0x00, XOR | 4, 0x08, 0x08, 0x3C, 0x0F, 0x69, {0x28, 0xB1, 0x1B, 0xCC}},
    // The latches are stored whatever the CPU byte and the bit mask say.
    {"mode1_latches", 0x01, XOR | 2, 0x0F, 0x0F, 0x00, 0x0E, 0x5A, {0x11, 0xA5, 0x0F, 0xF0}},
    // Colour Ah (planes 1 and 3) at the bits 18h; the rest from the latches.
    {"mode2_colour", 0x02, 0, 0, 0, 0x18, 0x0F, 0x1A, {0x24, 0xBD, 0x07, 0xF8}},
    // Colour 5 XOR the latches; the rotate count does not apply in mode 2.
    {"mode2_xor_no_rotate", 0x02, XOR | 3, 0, 0, 0xFF, 0x0F, 0x05, {0xC3, 0xA5, 0xF0, 0xF0}},
    // Set/reset 6 through the mask F0h AND 3Ch; enable set/reset is ignored.
    {"mode3_set_reset", 0x03, 0, 0x06, 0x01, 0x3C, 0x0F, 0xF0, {0x0C, 0xB5, 0x3F, 0xC0}},
    // 0Fh rotated by 4 gives the mask F0h.
    {"mode3_rotate", 0x03, 4, 0x09, 0x00, 0xFF, 0x0F, 0x0F, {0xFC, 0x05, 0x0F, 0xF0}},
};

class AdapterWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(AdapterWrite, GivesHandComputedPlanes) {
    const WriteCase& c = GetParam();
    // Given latches loaded from LATCH_OFFSET and distinct bytes at the target
    adapter.reset();
    set_planes(LATCH_OFFSET, LATCHED);
    set_planes(TARGET_OFFSET, TARGET_BEFORE);
    (void)adapter.cpu_read(LATCH_OFFSET);
    // and the registers of the case
    graphics(pc::GC_MODE, c.mode);
    graphics(pc::GC_DATA_ROTATE, c.rotate);
    graphics(pc::GC_SET_RESET, c.set_reset);
    graphics(pc::GC_ENABLE_SET_RESET, c.enable_set_reset);
    graphics(pc::GC_BIT_MASK, c.bit_mask);
    map_mask(c.map_mask);
    // When the CPU writes its byte
    adapter.cpu_write(TARGET_OFFSET, c.cpu_byte);
    // Then the planes hold what the hardware would store, and nothing else changed
    EXPECT_EQ(planes_at(TARGET_OFFSET), c.expected);
    EXPECT_EQ(planes_at(LATCH_OFFSET), LATCHED);
    EXPECT_EQ(planes_at(TARGET_OFFSET + 1), (Planes{0, 0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(AllModes, AdapterWrite, ::testing::ValuesIn(WRITE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Pixels 0-7 of the byte have colours 8 to 15 (bit 7 leftmost).
constexpr Planes COLOURS_8_TO_15{0x55, 0x33, 0x0F, 0xFF};

TEST(AdapterRead, ReadMode0ReturnsTheSelectedPlaneAndLoadsAllLatches) {
    adapter.reset();
    set_planes(LATCH_OFFSET, LATCHED);
    for (uint8_t plane = 0; plane < 4; ++plane) {
        graphics(pc::GC_READ_MAP_SELECT, plane);
        EXPECT_EQ(adapter.cpu_read(LATCH_OFFSET), LATCHED[plane]) << "plane " << int{plane};
        EXPECT_EQ(adapter.latches(), 0xF00FA53Cu);
    }
}

TEST(AdapterRead, ReadMode1ComparesTheCaredForPlanes) {
    struct Case {
        uint8_t compare, dont_care, expected;
    };
    constexpr Case cases[] = {
        {12, 0x0F, 0x08},    // only pixel 4 has colour 12
        {0x1C, 0x0F, 0x08},  // the compare register keeps 4 bits
        {12, 0x04, 0x0F},    // only plane 2 counts: pixels 4-7
        {8, 0x09, 0xAA},     // planes 0 and 3: pixels 0, 2, 4, 6
        {3, 0x00, 0xFF},     // no plane counts: every pixel matches
        {2, 0x0F, 0x00},     // no pixel has colour 2
    };
    adapter.reset();
    set_planes(LATCH_OFFSET, COLOURS_8_TO_15);
    graphics(pc::GC_MODE, 0x08);
    for (const Case& c : cases) {
        graphics(pc::GC_COLOUR_COMPARE, c.compare);
        graphics(pc::GC_COLOUR_DONT_CARE, c.dont_care);
        EXPECT_EQ(adapter.cpu_read(LATCH_OFFSET), c.expected)
            << "compare " << int{c.compare} << " don't care " << int{c.dont_care};
    }
    // The read still loads the latches.
    EXPECT_EQ(adapter.latches(), 0xFF0F3355u);
}

// The page copy's read-modify-write of the Mode register: index, read, write.
uint8_t select_write_mode_1_by_read_back() {
    adapter.write_port(pc::GRAPHICS_INDEX, pc::GC_MODE);
    const uint8_t mode = adapter.read_port(pc::GRAPHICS_DATA);
    adapter.write_port(pc::GRAPHICS_DATA, static_cast<uint8_t>((mode & ~0x03u) | 0x01u));
    return adapter.graphics_register(pc::GC_MODE);
}

TEST(AdapterRegisters, ModeReadsBackAndSurvivesTheCopysReadModifyWrite) {
    adapter.reset();
    for (const uint8_t mode : {0x02, 0x0A, 0x43, 0x71}) {
        graphics(pc::GC_MODE, mode);
        EXPECT_EQ(adapter.graphics_register(pc::GC_MODE), mode);
    }
    graphics(pc::GC_MODE, 0x02);
    EXPECT_EQ(select_write_mode_1_by_read_back(), 0x01);
    graphics(pc::GC_MODE, 0x0A);
    EXPECT_EQ(select_write_mode_1_by_read_back(), 0x09);

    // Then write mode 1 is in force and read mode 1 still is.
    set_planes(LATCH_OFFSET, COLOURS_8_TO_15);
    graphics(pc::GC_COLOUR_COMPARE, 15);
    graphics(pc::GC_COLOUR_DONT_CARE, 0x0F);
    EXPECT_EQ(adapter.cpu_read(LATCH_OFFSET), 0x01);
    adapter.cpu_write(TARGET_OFFSET, 0x00);
    EXPECT_EQ(planes_at(TARGET_OFFSET), COLOURS_8_TO_15);
}

TEST(AdapterRegisters, SixteenBitOutputPutsTheIndexLowAndTheValueHigh) {
    adapter.reset();
    adapter.write_port16(pc::GRAPHICS_INDEX, 0x3C08);
    EXPECT_EQ(adapter.graphics_register(pc::GC_BIT_MASK), 0x3C);
    EXPECT_EQ(adapter.read_port(pc::GRAPHICS_INDEX), pc::GC_BIT_MASK);
    adapter.write_port16(pc::SEQUENCER_INDEX, 0x0602);
    EXPECT_EQ(adapter.map_mask(), 0x06);
    EXPECT_EQ(adapter.read_port(pc::SEQUENCER_DATA), 0x06);
    adapter.write_port16(pc::CRTC_INDEX, 0x5A0C);
    adapter.write_port16(pc::CRTC_INDEX, 0xC30D);
    EXPECT_EQ(adapter.start_address(), 0x5AC3);
    EXPECT_EQ(adapter.read_port(pc::CRTC_DATA), 0xC3);
}

TEST(AdapterRegisters, RegistersOutsideTheModelReadAsFixedValues) {
    adapter.reset();
    // Given writes to Sequencer registers other than the map mask, to a CRTC
    // register other than the start address and to a Graphics index past 08h
    adapter.write_port16(pc::SEQUENCER_INDEX, 0x0301);  // clocking mode
    EXPECT_EQ(adapter.read_port(pc::SEQUENCER_DATA), 0x00);
    adapter.write_port16(pc::SEQUENCER_INDEX, 0x0604);  // memory mode
    EXPECT_EQ(adapter.read_port(pc::SEQUENCER_DATA), 0x00);
    adapter.write_port16(pc::CRTC_INDEX, 0x2813);  // offset
    EXPECT_EQ(adapter.read_port(pc::CRTC_DATA), 0x00);
    adapter.write_port16(pc::GRAPHICS_INDEX, 0x5509);
    EXPECT_EQ(adapter.read_port(pc::GRAPHICS_DATA), 0xFF);
    // Then none of them changed what a write stores
    adapter.cpu_write(TARGET_OFFSET, 0xA7);
    EXPECT_EQ(planes_at(TARGET_OFFSET), (Planes{0xA7, 0xA7, 0xA7, 0xA7}));

    // An index port keeps its whole byte: 12h, 18h and 2Ch name no register
    adapter.write_port(pc::SEQUENCER_INDEX, 0x12);
    EXPECT_EQ(adapter.read_port(pc::SEQUENCER_INDEX), 0x12);
    adapter.write_port(pc::SEQUENCER_DATA, 0x03);
    EXPECT_EQ(adapter.map_mask(), 0x0F);
    adapter.write_port16(pc::GRAPHICS_INDEX, 0x0018);
    EXPECT_EQ(adapter.read_port(pc::GRAPHICS_INDEX), 0x18);
    EXPECT_EQ(adapter.graphics_register(pc::GC_BIT_MASK), 0xFF);
    adapter.write_port16(pc::CRTC_INDEX, 0x552C);
    EXPECT_EQ(adapter.start_address(), 0x0000);

    // Ports the adapter does not decode (attribute controller, DAC, miscellaneous output) read FFh
    for (const uint16_t port : {0x3C0, 0x3C1, 0x3C7, 0x3C8, 0x3C9, 0x3CC}) {
        EXPECT_EQ(adapter.read_port(port), 0xFF) << std::hex << port;
    }
}

TEST(AdapterRegisters, ResetGivesTheModeSetsWriteState) {
    graphics(pc::GC_MODE, 0x0B);
    graphics(pc::GC_DATA_ROTATE, 0x1D);
    graphics(pc::GC_BIT_MASK, 0x01);
    graphics(pc::GC_ENABLE_SET_RESET, 0x0F);
    map_mask(0x02);
    adapter.reset();
    EXPECT_EQ(adapter.graphics_register(pc::GC_MODE), 0x00);
    EXPECT_EQ(adapter.graphics_register(pc::GC_DATA_ROTATE), 0x00);
    EXPECT_EQ(adapter.graphics_register(pc::GC_BIT_MASK), 0xFF);
    EXPECT_EQ(adapter.graphics_register(pc::GC_SET_RESET), 0x00);
    EXPECT_EQ(adapter.graphics_register(pc::GC_ENABLE_SET_RESET), 0x00);
    EXPECT_EQ(adapter.map_mask(), 0x0F);
    adapter.cpu_write(TARGET_OFFSET, 0xA7);
    EXPECT_EQ(planes_at(TARGET_OFFSET), (Planes{0xA7, 0xA7, 0xA7, 0xA7}));
}

TEST(VideoWindow, SegmentA200IsOffset2000hAndOtherAddressesAreNotBacked) {
    pc::Machine& m = testing_support::machine();
    m.reset();
    pc::write_video(testing_support::machine(), 0xA200, 0x0000, 0x5E);
    EXPECT_EQ(m.adapter.plane_byte(0, 0x2000), 0x5E);
    EXPECT_EQ(m.adapter.plane_byte(3, 0x2000), 0x5E);
    EXPECT_EQ(pc::read_video(testing_support::machine(), 0xA000, 0x2000), 0x5E);
    pc::write_video(testing_support::machine(), 0xA000, 0xFFFF, 0x77);
    EXPECT_EQ(m.adapter.plane_byte(2, 0xFFFF), 0x77);
    EXPECT_EQ(pc::read_video(testing_support::machine(), 0xAFFF, 0x000F), 0x77);

    // Outside the window: writes are lost (no wrap into it), reads give FFh.
    pc::write_video(testing_support::machine(), 0xA100, 0xF000, 0x99);  // linear B0000h
    pc::write_video(testing_support::machine(), 0x9FFF, 0x000F, 0x99);  // linear 9FFFFh
    pc::write_video(testing_support::machine(), 0xB800, 0x0000, 0x99);
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(m.adapter.plane_byte(p, 0x0000), 0x00);
        EXPECT_EQ(m.adapter.plane_byte(p, 0xFFFF), 0x77);
    }
    EXPECT_EQ(pc::read_video(testing_support::machine(), 0xB800, 0x0000), 0xFF);
}

struct MoveCase {
    const char* name;
    uint16_t destination, source, count;
    uint16_t mode, map_mask;
};

class StringMove : public ::testing::TestWithParam<MoveCase> {};

// A string move must give what its bytes' reads and writes one by one give,
// whatever the write state and however the ranges lie.
TEST_P(StringMove, MatchesTheByteByByteLoop) {
    // Given distinct bytes everywhere and the case's write state
    const MoveCase& c = GetParam();
    pc::Machine& m = testing_support::machine();
    m.reset();
    for (uint32_t offset = 0; offset < pc::PLANE_BYTES; ++offset) {
        for (int plane = 0; plane < 4; ++plane) {
            m.adapter.set_plane_byte(plane, static_cast<uint16_t>(offset),
                                     static_cast<uint8_t>(offset * 13 + plane * 71 + 5));
        }
    }
    pc::out_word(testing_support::machine(), pc::GRAPHICS_INDEX, c.mode);
    pc::out_word(testing_support::machine(), pc::SEQUENCER_INDEX, c.map_mask);
    pc::Adapter reference = m.adapter;
    for (uint16_t i = 0; i < c.count; ++i) {
        const uint8_t value = reference.cpu_read(static_cast<uint16_t>(c.source + i));
        reference.cpu_write(static_cast<uint16_t>(c.destination + i), value);
    }
    // When the bytes are moved at once
    pc::move_bytes(testing_support::machine(), 0xA000, c.destination, 0xA000, c.source, c.count);
    // Then memory and latches are as after the loop
    EXPECT_EQ(m.adapter.memory(), reference.memory());
    EXPECT_EQ(m.adapter.latches(), reference.latches());
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, StringMove,
    ::testing::Values(MoveCase{"disjoint_latched_copy", 0x2000, 0x6000, 8000, 0x0105, 0x0F02},
                      MoveCase{"latched_copy_into_two_planes", 0x0000, 0x4000, 300, 0x0105, 0x0502},
                      MoveCase{"overlap_destination_above", 0x1010, 0x1000, 200, 0x0105, 0x0F02},
                      MoveCase{"overlap_destination_below", 0x1000, 0x1010, 200, 0x0105, 0x0B02},
                      MoveCase{"write_mode_0", 0x3000, 0x5000, 100, 0x0005, 0x0F02},
                      MoveCase{"wrapping_past_the_windows_end", 0xFFF0, 0x8000, 0x20, 0x0105,
                               0x0F02}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

struct PixelRunCase {
    const char* name;
    uint8_t mode;         // the Mode value each pixel's OUT writes
    uint8_t data_rotate;  // rotate count | logical function << 3
    uint8_t map_mask;
};

class PixelRun : public ::testing::TestWithParam<PixelRunCase> {};

// Several pixels of one byte at once must leave what their OUTs, reads and
// writes one pixel after another leave, in every write mode.
TEST_P(PixelRun, MatchesThePixelsOneByOne) {
    const PixelRunCase& c = GetParam();
    constexpr uint16_t OFFSET = 0x2345;
    constexpr uint8_t VALUE = 0xB6;  // high bits set; rotated by the count in modes 0 and 3
    for (const uint8_t bits : {0x80, 0x01, 0xE0, 0x07, 0x1C, 0xA5, 0xFF, 0x00}) {
        // Given distinctive planes, latches, set/reset and registers
        pc::Machine& m = testing_support::machine();
        m.reset();
        for (int p = 0; p < 4; ++p) {
            m.adapter.set_plane_byte(p, OFFSET, TARGET_BEFORE[p]);
            m.adapter.set_plane_byte(p, LATCH_OFFSET, LATCHED[p]);
        }
        (void)pc::read_video(testing_support::machine(), 0xA000, LATCH_OFFSET);
        pc::out_word(testing_support::machine(), pc::GRAPHICS_INDEX, 0x0C00);  // set/reset 1100b
        pc::out_word(testing_support::machine(), pc::GRAPHICS_INDEX, 0x0601);  // on planes 1 and 2
        pc::out_word(testing_support::machine(), pc::GRAPHICS_INDEX,
                     static_cast<uint16_t>(c.data_rotate << 8 | pc::GC_DATA_ROTATE));
        pc::out_word(testing_support::machine(), pc::SEQUENCER_INDEX,
                     static_cast<uint16_t>(c.map_mask << 8 | pc::SEQ_MAP_MASK));
        pc::out_word(testing_support::machine(), pc::GRAPHICS_INDEX, 0x5A08);
        static pc::Adapter before;
        before = m.adapter;
        for (int pixel = 7; pixel >= 0; --pixel) {
            const auto bit = static_cast<uint8_t>(1u << pixel);
            if ((bits & bit) == 0) continue;
            pc::out_word(testing_support::machine(), pc::GRAPHICS_INDEX,
                         static_cast<uint16_t>(bit << 8 | pc::GC_BIT_MASK));
            pc::out_word(testing_support::machine(), pc::GRAPHICS_INDEX,
                         static_cast<uint16_t>(c.mode << 8 | pc::GC_MODE));
            (void)pc::read_video(testing_support::machine(), 0xA000, OFFSET);
            pc::write_video(testing_support::machine(), 0xA000, OFFSET, VALUE);
        }
        static pc::Adapter expected;
        expected = m.adapter;
        m.adapter = before;
        // When they are written at once
        pc::write_pixels(testing_support::machine(), 0xA000, OFFSET, bits, c.mode, VALUE);
        // Then everything is as after the pixels one by one
        EXPECT_EQ(planes_of(m.adapter, OFFSET), planes_of(expected, OFFSET)) << int{bits};
        EXPECT_EQ(m.adapter.latches(), expected.latches()) << int{bits};
        EXPECT_EQ(m.adapter.graphics_register(pc::GC_BIT_MASK),
                  expected.graphics_register(pc::GC_BIT_MASK))
            << int{bits};
        EXPECT_TRUE(m.adapter == expected) << int{bits};
    }
}

INSTANTIATE_TEST_SUITE_P(WriteModes, PixelRun,
                         ::testing::Values(PixelRunCase{"mode0_replace", 0x00, 0x00, 0x0F},
                                           PixelRunCase{"mode0_xor_rotated", 0x00, XOR | 3, 0x0F},
                                           PixelRunCase{"mode1_latches", 0x01, 0x00, 0x0D},
                                           PixelRunCase{"mode2_replace", 0x02, 0x00, 0x0F},
                                           PixelRunCase{"mode2_and_two_planes", 0x02, AND, 0x06},
                                           PixelRunCase{"mode2_or_read_mode_1", 0x0A, OR, 0x0F},
                                           PixelRunCase{"mode3_rotated", 0x03, 5, 0x0F},
                                           PixelRunCase{"mode3_xor_three_planes", 0x03, XOR | 1,
                                                        0x0B}),
                         [](const ::testing::TestParamInfo<PixelRunCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(PlaneMasks, EachBitFillsItsPlanesByte) {
    for (unsigned mask = 0; mask < 32; ++mask) {
        uint32_t expected = 0;
        for (int plane = 0; plane < 4; ++plane) {
            if (mask & (1u << plane)) expected |= 0xFFu << (8 * plane);
        }
        EXPECT_EQ(pc::expand_planes(static_cast<uint8_t>(mask)), expected) << mask;
    }
}

}  // namespace
