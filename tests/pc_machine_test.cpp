// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The machine: display timing on both clocks with the latching of the
// display start, the hand-over of pictures to the monitor, scan-out, the
// console teletype, the keyboard buffer and the BIOS key read.
#include "pc/machine.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "pc/bios.hpp"
#include "pc/console_font.hpp"
#include "pc/dos.hpp"
#include "pc/graphics.hpp"
#include "pc/page_geometry.hpp"
#include "pc/scanout.hpp"
#include "support/test_machine.hpp"

namespace {

using pc::FRAME_DOTS;
using pc::RETRACE_START_DOTS;

constexpr uint8_t RETRACE_BIT = 0x08;

// The demo's two waits, as busy loops on the status port.
void wait_retrace_start() {
    while ((pc::in_byte(testing_support::machine(), pc::INPUT_STATUS_1) & RETRACE_BIT) == 0) {
    }
}
void wait_display_active() {
    while ((pc::in_byte(testing_support::machine(), pc::INPUT_STATUS_1) & RETRACE_BIT) != 0) {
    }
}
void set_start(uint16_t start) {
    pc::out_word(testing_support::machine(), pc::CRTC_INDEX,
                 static_cast<uint16_t>((start & 0xFF00) | pc::CRTC_START_ADDRESS_HIGH));
    pc::out_word(testing_support::machine(), pc::CRTC_INDEX,
                 static_cast<uint16_t>((start << 8) | pc::CRTC_START_ADDRESS_LOW));
}
// Paints the 8000 bytes of every plane from `start` in one colour.
void fill_page(uint16_t start, uint8_t colour) {
    for (uint16_t i = 0; i < pc::PAGE_PLANE_BYTES; ++i) {
        for (int p = 0; p < 4; ++p) {
            testing_support::machine().adapter.set_plane_byte(p, static_cast<uint16_t>(start + i),
                                                              ((colour >> p) & 1) ? 0xFF : 0x00);
        }
    }
}
int count_colour(const pc::Picture& picture, uint8_t colour) {
    int count = 0;
    for (const uint8_t c : picture) count += c == colour;
    return count;
}

struct Frame {
    uint64_t dots;
    uint16_t start;
    pc::Picture picture;
};

// Keeps every picture with the time and the display start it came at.
class RecordingMonitor : public pc::Monitor {
  public:
    void show_frame(const pc::Picture& picture, pc::Keyboard&) override {
        frames.push_back({testing_support::machine().now_dots(),
                          testing_support::machine().displayed_start(), picture});
        if (static_cast<int>(frames.size()) == end_after) throw pc::RunEnded{};
    }
    void console_output(std::string_view text) override { console += text; }
    void video_mode_restored() override { ++restored; }

    std::vector<Frame> frames;
    int end_after = -1;
    std::string console;
    int restored = 0;
};

class MachineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::machine().reset();
        testing_support::machine().attach_monitor(&monitor);
    }
    void TearDown() override { testing_support::machine().reset(); }
    RecordingMonitor monitor;
};

TEST_F(MachineTest, VirtualClockWaitsLandExactlyOnEdgesWithOnePicturePerRetrace) {
    pc::graphics::set_video_mode(testing_support::machine(), pc::graphics::MODE_16_COLOUR_320X200);
    // The display is active at power-on: this wait does not wait.
    wait_display_active();
    EXPECT_EQ(testing_support::machine().now_dots(), 0u);
    for (uint64_t frame = 0; frame < 3; ++frame) {
        wait_retrace_start();
        EXPECT_EQ(testing_support::machine().now_dots(), frame * FRAME_DOTS + RETRACE_START_DOTS);
        ASSERT_EQ(monitor.frames.size(), frame + 1);
        EXPECT_EQ(monitor.frames.back().dots, testing_support::machine().now_dots());
        wait_display_active();
        EXPECT_EQ(testing_support::machine().now_dots(), (frame + 1) * FRAME_DOTS);
    }
    EXPECT_EQ(testing_support::machine().frames_shown(), 3u);
    EXPECT_EQ(monitor.frames.size(), 3u);
}

TEST_F(MachineTest, WaitsWhoseConditionHoldsReturnAtOnce) {
    pc::graphics::set_video_mode(testing_support::machine(), pc::graphics::MODE_16_COLOUR_320X200);
    wait_retrace_start();
    wait_retrace_start();
    EXPECT_EQ(testing_support::machine().now_dots(), RETRACE_START_DOTS);
    wait_display_active();
    wait_display_active();
    EXPECT_EQ(testing_support::machine().now_dots(), FRAME_DOTS);
    EXPECT_EQ(monitor.frames.size(), 1u);
}

TEST_F(MachineTest, RetraceIsTheLastTwoOf449LinesOf800Dots) {
    // Given the virtual clock at power-on, when the program waits for the
    // retrace and for the display in turn
    pc::graphics::set_video_mode(testing_support::machine(), pc::graphics::MODE_16_COLOUR_320X200);
    wait_retrace_start();
    // Then the retrace begins after 447 lines and the next frame after 449
    EXPECT_EQ(testing_support::machine().now_dots(), 447u * 800u);
    wait_display_active();
    EXPECT_EQ(testing_support::machine().now_dots(), 449u * 800u);
    wait_retrace_start();
    EXPECT_EQ(testing_support::machine().now_dots(), 449u * 800u + 447u * 800u);
}

TEST_F(MachineTest, AThirdWaitInARowWhoseConditionHoldsWaitsForTheNextRetrace) {
    // Given a wait for the retrace, and a second that returns at once
    pc::graphics::set_video_mode(testing_support::machine(), pc::graphics::MODE_16_COLOUR_320X200);
    wait_retrace_start();
    wait_retrace_start();
    ASSERT_EQ(testing_support::machine().now_dots(), RETRACE_START_DOTS);
    // When the same wait comes a third time while the retrace lasts
    wait_retrace_start();
    // Then its first poll moves on to the retrace's end, and it waits for the next one
    EXPECT_EQ(testing_support::machine().now_dots(), FRAME_DOTS + RETRACE_START_DOTS);
    EXPECT_EQ(monitor.frames.size(), 2u);
}

TEST_F(MachineTest, StatusPortShowsOnlyTheRetraceBit) {
    // Given a program polling Input Status 1 through three frames
    pc::graphics::set_video_mode(testing_support::machine(), pc::graphics::MODE_16_COLOUR_320X200);
    int retrace_reads = 0;
    int display_reads = 0;
    while (testing_support::machine().frames_shown() < 3) {
        const uint8_t status = pc::in_byte(testing_support::machine(), pc::INPUT_STATUS_1);
        // Then bit 3 alone is ever set: bit 0 (display enable) stays clear,
        // in the retrace as well
        ASSERT_EQ(status & ~RETRACE_BIT, 0) << "at dot " << testing_support::machine().now_dots();
        ++(status != 0 ? retrace_reads : display_reads);
    }
    EXPECT_GT(retrace_reads, 0);
    EXPECT_GT(display_reads, 0);
}

TEST_F(MachineTest, DisplayStartIsTakenUpOnlyAtTheRetraceStart) {
    pc::graphics::set_video_mode(testing_support::machine(), pc::graphics::MODE_16_COLOUR_320X200);
    fill_page(0x0000, 3);
    fill_page(0x2000, 12);
    // Given a new start address written while the display is active
    wait_display_active();
    set_start(0x2000);
    EXPECT_EQ(testing_support::machine().displayed_start(), 0x0000);
    // Then the retrace takes it up and shows that page
    wait_retrace_start();
    ASSERT_EQ(monitor.frames.size(), 1u);
    EXPECT_EQ(monitor.frames[0].start, 0x2000);
    EXPECT_EQ(count_colour(monitor.frames[0].picture, 12), pc::SCREEN_PIXELS);
    // Given a start address written during the retrace
    set_start(0x0000);
    wait_display_active();
    EXPECT_EQ(testing_support::machine().displayed_start(), 0x2000);
    // Then only the next retrace takes it up
    wait_retrace_start();
    ASSERT_EQ(monitor.frames.size(), 2u);
    EXPECT_EQ(monitor.frames[1].start, 0x0000);
    EXPECT_EQ(count_colour(monitor.frames[1].picture, 3), pc::SCREEN_PIXELS);
}

TEST_F(MachineTest, TextModeAndNoMonitorShowNoPictureButTheStartIsLatched) {
    set_start(0x2000);
    wait_retrace_start();
    wait_display_active();
    wait_retrace_start();
    EXPECT_TRUE(monitor.frames.empty());
    EXPECT_EQ(testing_support::machine().frames_shown(), 0u);
    EXPECT_EQ(testing_support::machine().displayed_start(), 0x2000);

    pc::graphics::set_video_mode(testing_support::machine(), pc::graphics::MODE_16_COLOUR_320X200);
    testing_support::machine().attach_monitor(nullptr);
    wait_display_active();
    wait_retrace_start();
    EXPECT_EQ(testing_support::machine().frames_shown(), 0u);
    EXPECT_EQ(testing_support::machine().now_dots(), 2 * FRAME_DOTS + RETRACE_START_DOTS);
}

TEST_F(MachineTest, HostEndingTheRunLeavesTheClockConsistent) {
    pc::graphics::set_video_mode(testing_support::machine(), pc::graphics::MODE_16_COLOUR_320X200);
    monitor.end_after = 1;
    wait_display_active();
    EXPECT_THROW(wait_retrace_start(), pc::RunEnded);
    EXPECT_EQ(testing_support::machine().now_dots(), RETRACE_START_DOTS);
    EXPECT_EQ(testing_support::machine().frames_shown(), 1u);
    // The machine goes on from exactly where the run ended.
    EXPECT_EQ(pc::in_byte(testing_support::machine(), pc::INPUT_STATUS_1) & RETRACE_BIT,
              RETRACE_BIT);
    wait_display_active();
    EXPECT_EQ(testing_support::machine().now_dots(), FRAME_DOTS);
    wait_retrace_start();
    EXPECT_EQ(testing_support::machine().now_dots(), FRAME_DOTS + RETRACE_START_DOTS);
    EXPECT_EQ(monitor.frames.size(), 2u);
}

TEST_F(MachineTest, RealClockRunsAndShowsFramesAtRetraces) {
    pc::graphics::set_video_mode(testing_support::machine(), pc::graphics::MODE_16_COLOUR_320X200);
    fill_page(0x0000, 9);
    monitor.end_after = 3;
    testing_support::machine().set_clock(pc::ClockKind::Real);
    EXPECT_EQ(testing_support::machine().clock(), pc::ClockKind::Real);
    EXPECT_THROW(
        for (;;) {
            wait_display_active();
            wait_retrace_start();
        },
        pc::RunEnded);
    ASSERT_EQ(monitor.frames.size(), 3u);
    EXPECT_EQ(testing_support::machine().frames_shown(), 3u);
    uint64_t retraces = 0;
    for (const Frame& frame : monitor.frames) {
        EXPECT_GT(pc::retraces_begun(frame.dots), retraces);
        retraces = pc::retraces_begun(frame.dots);
        EXPECT_EQ(count_colour(frame.picture, 9), pc::SCREEN_PIXELS);
    }
    EXPECT_EQ(testing_support::machine().now_dots(), monitor.frames.back().dots);
}

TEST_F(MachineTest, RealClockShowsOnePictureHoweverManyRetracesWentBy) {
    pc::graphics::set_video_mode(testing_support::machine(), pc::graphics::MODE_16_COLOUR_320X200);
    testing_support::machine().set_clock(pc::ClockKind::Real);
    wait_retrace_start();
    const uint64_t shown = testing_support::machine().frames_shown();
    const uint64_t retraces = pc::retraces_begun(testing_support::machine().now_dots());
    // Given a program busy for more than three frames
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // When it polls once
    (void)pc::in_byte(testing_support::machine(), pc::INPUT_STATUS_1);
    // Then the monitor gets the one current picture, not one per retrace missed
    EXPECT_EQ(testing_support::machine().frames_shown(), shown + 1);
    EXPECT_GE(pc::retraces_begun(testing_support::machine().now_dots()), retraces + 3);
}

// Colour of (x, y) straight from the planes, one bit at a time.
uint8_t reference_pixel(const pc::Adapter& adapter, uint16_t start, int x, int y) {
    const auto offset = static_cast<uint16_t>(start + y * 40 + x / 8);
    uint8_t colour = 0;
    for (int p = 0; p < 4; ++p) {
        colour |= static_cast<uint8_t>(((adapter.plane_byte(p, offset) >> (7 - x % 8)) & 1) << p);
    }
    return colour;
}

TEST(ScanOut, MatchesThePlanesBitByBitAndWrapsAtTheEndOfThePlane) {
    pc::Adapter& adapter = testing_support::machine().adapter;
    adapter.reset();
    uint32_t state = 12345;
    for (uint32_t offset = 0; offset < pc::PLANE_BYTES; ++offset) {
        for (int p = 0; p < 4; ++p) {
            state = state * 1103515245u + 12345u;
            adapter.set_plane_byte(p, static_cast<uint16_t>(offset),
                                   static_cast<uint8_t>(state >> 16));
        }
    }
    static pc::Picture picture;
    for (const uint16_t start : {0x0000, 0x2000, 0x4321, 0xF000}) {
        pc::scan_out(adapter.memory(), start, picture);
        int wrong = 0;
        for (int y = 0; y < pc::SCREEN_HEIGHT; ++y) {
            for (int x = 0; x < pc::SCREEN_WIDTH; ++x) {
                wrong += picture[y * 320 + x] != reference_pixel(adapter, start, x, y);
            }
        }
        EXPECT_EQ(wrong, 0) << "start " << start;
    }
}

TEST(ScanOut, KnownBytesGiveKnownColoursLeftmostBitFirst) {
    pc::Adapter& adapter = testing_support::machine().adapter;
    adapter.reset();
    const uint16_t start = 0x6000;
    // Colours 8..15 in the first byte of row 0, 7..0 in the last byte of row 199.
    const uint8_t first[4] = {0x55, 0x33, 0x0F, 0xFF};
    const uint8_t last[4] = {0xAA, 0xCC, 0xF0, 0x00};
    for (int p = 0; p < 4; ++p) {
        adapter.set_plane_byte(p, start, first[p]);
        adapter.set_plane_byte(p, start + 7999, last[p]);
    }
    static pc::Picture picture;
    pc::scan_out(adapter.memory(), start, picture);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(picture[i], 8 + i);
        EXPECT_EQ(picture[pc::SCREEN_PIXELS - 8 + i], 7 - i);
    }
    EXPECT_EQ(count_colour(picture, 0), pc::SCREEN_PIXELS - 15);

    static std::array<uint8_t, pc::RGB_PICTURE_BYTES> rgb;
    pc::picture_to_rgb(picture, rgb);
    EXPECT_EQ(rgb[4 * 3 + 0], 0xFF);  // pixel 4: colour 12, light red FF5555
    EXPECT_EQ(rgb[4 * 3 + 1], 0x55);
    EXPECT_EQ(rgb[4 * 3 + 2], 0x55);
    static std::array<uint32_t, pc::SCREEN_PIXELS> xrgb;
    pc::picture_to_xrgb(picture, xrgb);
    EXPECT_EQ(xrgb[3], 0x55FFFFu);                      // colour 11
    EXPECT_EQ(xrgb[pc::SCREEN_PIXELS - 7], 0xAA5500u);  // colour 6, brown
    EXPECT_EQ(xrgb[pc::SCREEN_PIXELS - 1], 0x000000u);  // colour 0
}

// True when any pixel of text cell (row, column) on `page` is lit.
bool cell_lit(int page, int row, int column) {
    for (int line = 0; line < 8; ++line) {
        const auto offset = static_cast<uint16_t>(page * 0x2000 + (row * 8 + line) * 40 + column);
        for (int p = 0; p < 4; ++p) {
            if (testing_support::machine().adapter.plane_byte(p, offset) != 0) return true;
        }
    }
    return false;
}
std::vector<std::pair<int, int>> lit_cells(int page) {
    std::vector<std::pair<int, int>> cells;
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 40; ++column) {
            if (cell_lit(page, row, column)) cells.emplace_back(row, column);
        }
    }
    return cells;
}
using Cells = std::vector<std::pair<int, int>>;

TEST_F(MachineTest, ConsoleDrawsOnTheActivePageAndPassesTheTextOn) {
    pc::graphics::set_video_mode(testing_support::machine(), pc::graphics::MODE_16_COLOUR_320X200);
    pc::graphics::set_active_page(testing_support::machine(), 1);
    pc::dos::write_stdout(testing_support::machine(), "\n\nA\rB\n W");
    EXPECT_EQ(monitor.console, "\n\nA\rB\n W");
    // B overwrote A in cell (2, 0); LF moves down without going back to column 0.
    EXPECT_EQ(lit_cells(1), (Cells{{2, 0}, {3, 2}}));
    EXPECT_TRUE(lit_cells(0).empty());
}

TEST(ConsoleFont, EveryPrintableCharacterHasItsOwnGlyph) {
    for (char a = pc::CONSOLE_FIRST_CHAR; a <= pc::CONSOLE_LAST_CHAR; ++a) {
        for (char b = static_cast<char>(a + 1); b <= pc::CONSOLE_LAST_CHAR; ++b) {
            EXPECT_NE(pc::console_glyph(a), pc::console_glyph(b)) << a << " and " << b;
        }
    }
    EXPECT_EQ(pc::console_glyph(' '), pc::ConsoleGlyph{});
    EXPECT_NE(pc::console_glyph('\x01'), pc::ConsoleGlyph{});  // shown as a box
}

TEST_F(MachineTest, ConsoleWrapsAtColumn40AndScrollsAtTheBottom) {
    pc::graphics::set_video_mode(testing_support::machine(), pc::graphics::MODE_16_COLOUR_320X200);
    const std::string message = std::string(11, '\n') + "  Please spin your head for a moment...  ";
    pc::dos::write_stdout(testing_support::machine(), message);
    Cells cells = lit_cells(0);
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.front(), (std::pair{11, 2}));
    EXPECT_EQ(cells.back(), (std::pair{11, 38}));

    pc::graphics::set_video_mode(testing_support::machine(), pc::graphics::MODE_16_COLOUR_320X200);
    pc::dos::write_stdout(testing_support::machine(),
                          std::string(40, 'x') + "y");  // y wraps to row 1
    EXPECT_TRUE(cell_lit(0, 1, 0));
    EXPECT_FALSE(cell_lit(0, 1, 1));
    pc::dos::write_stdout(testing_support::machine(), std::string(23, '\n') + "\rz");  // row 24
    EXPECT_TRUE(cell_lit(0, 24, 0));
    pc::dos::write_stdout(testing_support::machine(), "\n");  // scrolls everything up one row
    EXPECT_TRUE(cell_lit(0, 0, 0));                           // the y
    EXPECT_FALSE(cell_lit(0, 0, 1));
    EXPECT_TRUE(cell_lit(0, 23, 0));  // the z
    EXPECT_FALSE(cell_lit(0, 24, 0));
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(testing_support::machine().adapter.plane_byte(p, 8000), 0);
}

TEST_F(MachineTest, ConsoleInTextModeOnlyReachesTheMonitor) {
    pc::dos::write_stdout(testing_support::machine(), "Where is file ZEP.QX1?\n");
    EXPECT_EQ(monitor.console, "Where is file ZEP.QX1?\n");
    for (uint32_t offset = 0; offset < pc::PLANE_BYTES; ++offset) {
        ASSERT_EQ(testing_support::machine().adapter.memory()[offset], 0u);
    }
    testing_support::machine().attach_monitor(nullptr);
    testing::internal::CaptureStdout();
    pc::dos::write_stdout(testing_support::machine(), "to stdout");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "to stdout");
}

TEST(KeyboardBuffer, HoldsFifteenKeysAndDropsTheSixteenth) {
    pc::Keyboard keyboard;
    for (uint16_t i = 0; i < 15; ++i) EXPECT_TRUE(keyboard.push(static_cast<uint16_t>(0x1000 + i)));
    EXPECT_FALSE(keyboard.push(0x2000));
    EXPECT_EQ(keyboard.size(), 15);
    for (uint16_t i = 0; i < 15; ++i) EXPECT_EQ(keyboard.pop(), 0x1000 + i);
    EXPECT_TRUE(keyboard.empty());
    // The ring buffer wraps around.
    for (uint16_t i = 0; i < 20; ++i) {
        EXPECT_TRUE(keyboard.push(i));
        EXPECT_EQ(keyboard.pop(), i);
    }
}

TEST(KeyWords, FollowTheUsKeyboard) {
    struct Case {
        char c;
        uint16_t word;
    };
    constexpr Case cases[] = {
        {'+', 0x0D2B},         {'=', 0x0D3D},  {'-', 0x0C2D}, {'_', 0x0C5F}, {'1', 0x0231},
        {'0', 0x0B30},         {'q', 0x1071},  {'P', 0x1950}, {'a', 0x1E61}, {'L', 0x264C},
        {'z', 0x2C7A},         {'M', 0x324D},  {' ', 0x3920}, {'/', 0x352F}, {'?', 0x353F},
        {'~', 0x297E},         {'\\', 0x2B5C}, {'"', 0x2822}, {'{', 0x1A7B}, {'.', 0x342E},
        {'\x1B', pc::KEY_ESC},
    };
    for (const Case& c : cases) EXPECT_EQ(pc::key_word_for_char(c.c), c.word) << c.c;
}

class KeyFromMonitor : public pc::Monitor {
  public:
    void show_frame(const pc::Picture&, pc::Keyboard&) override {}
    bool wait_for_key(pc::Keyboard& keyboard) override {
        ++waits;
        // The first wait delivers nothing, the second a key.
        if (waits == 2) keyboard.push(0x1E61);
        return true;
    }
    int waits = 0;
};

TEST_F(MachineTest, BiosReadTakesBufferedKeysThenAsksTheMonitor) {
    testing_support::machine().keyboard.push(pc::KEY_PLUS);
    testing_support::machine().keyboard.push(pc::KEY_ESC);
    EXPECT_TRUE(pc::dos::key_available(testing_support::machine()));
    EXPECT_EQ(pc::bios::read_key(testing_support::machine()), pc::KEY_PLUS);
    EXPECT_EQ(pc::bios::read_key(testing_support::machine()), pc::KEY_ESC);
    EXPECT_FALSE(pc::dos::key_available(testing_support::machine()));
    // A monitor that can never deliver a key (the default): the read gives up.
    EXPECT_EQ(pc::bios::read_key(testing_support::machine()), 0);
    testing_support::machine().attach_monitor(nullptr);
    EXPECT_EQ(pc::bios::read_key(testing_support::machine()), 0);
    KeyFromMonitor keys;
    testing_support::machine().attach_monitor(&keys);
    EXPECT_EQ(pc::bios::read_key(testing_support::machine()), 0x1E61);
    EXPECT_EQ(keys.waits, 2);
}

TEST_F(MachineTest, ResetReturnsToPowerOn) {
    pc::graphics::set_video_mode(testing_support::machine(), pc::graphics::MODE_16_COLOUR_320X200);
    pc::graphics::set_active_page(testing_support::machine(), 1);
    pc::graphics::set_visible_page(testing_support::machine(), 1);
    testing_support::machine().keyboard.push(pc::KEY_ESC);
    testing_support::machine().set_directory("/nonexistent");
    pc::dos::write_stdout(testing_support::machine(), "text");
    wait_retrace_start();
    testing_support::machine().set_clock(pc::ClockKind::Real);

    testing_support::machine().reset();
    const pc::Machine& m = testing_support::machine();
    EXPECT_EQ(m.now_dots(), 0u);
    EXPECT_EQ(m.frames_shown(), 0u);
    EXPECT_EQ(m.displayed_start(), 0u);
    EXPECT_EQ(m.adapter.start_address(), 0u);
    EXPECT_FALSE(m.graphics_mode());
    EXPECT_TRUE(m.keyboard.empty());
    EXPECT_EQ(m.monitor(), nullptr);
    EXPECT_EQ(m.clock(), pc::ClockKind::Virtual);
    EXPECT_EQ(m.directory(), ".");
    EXPECT_EQ(m.library.active_page, 0);
    EXPECT_EQ(m.library.visible_page, 0);
    int lit = 0;
    for (const uint32_t cell : m.adapter.memory()) lit += cell != 0;
    EXPECT_EQ(lit, 0);
}

}  // namespace

namespace {

// A pause of the front end (a suspended terminal) is no time of the demo's:
// after restart_real_clock the machine's time goes on from where it was, by
// no more than the time since the restart.
TEST_F(MachineTest, RestartedRealClockGoesOnFromThePresentTime) {
    pc::graphics::set_video_mode(testing_support::machine(), pc::graphics::MODE_16_COLOUR_320X200);
    testing_support::machine().set_clock(pc::ClockKind::Real);
    wait_retrace_start();
    const uint64_t before_pause = testing_support::machine().now_dots();
    // Given a pause of the front end, longer than five frames
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    const auto restarted = std::chrono::steady_clock::now();
    testing_support::machine().restart_real_clock();
    pc::in_byte(testing_support::machine(), pc::INPUT_STATUS_1);
    const auto polled = std::chrono::steady_clock::now();
    const auto since_restart_ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(polled - restarted).count();
    const uint64_t since_restart_dots =
        static_cast<uint64_t>(since_restart_ns) * pc::DOT_CLOCK_HZ / 1'000'000'000 + 1;
    EXPECT_LE(testing_support::machine().now_dots() - before_pause, since_restart_dots);
    EXPECT_EQ(testing_support::machine().clock(), pc::ClockKind::Real);
}

TEST_F(MachineTest, RestartingTheRealClockLeavesTheVirtualOneAlone) {
    wait_retrace_start();
    const uint64_t dots = testing_support::machine().now_dots();
    testing_support::machine().restart_real_clock();
    EXPECT_EQ(testing_support::machine().clock(), pc::ClockKind::Virtual);
    EXPECT_EQ(testing_support::machine().now_dots(), dots);
}

}  // namespace
