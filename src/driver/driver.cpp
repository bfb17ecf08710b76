// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The demo driver. run_demo switches to mode 0Dh, loads the six data files
// and runs one pass of the frame loop per displayed frame: logo copy over the
// page that is not on display, letters, at most one key, stars, then the page
// is shown at the next vertical retrace. The retrace is the only clock.
#include "driver/driver.hpp"

#include "driver/demo.hpp"

#include <string_view>

#include "driver/font_files.hpp"
#include "driver/logo_files.hpp"
#include "pc/bios.hpp"
#include "pc/dos.hpp"
#include "pc/graphics.hpp"
#include "planar/primitives.hpp"
#include "planar/thick_line.hpp"
#include "scroller/glyph.hpp"
#include "scroller/scroll_text.hpp"
#include "scroller/scroller.hpp"
#include "stars/stars.hpp"

namespace demo {

namespace {

constexpr uint16_t ALL_PLANES = 0x0F;
// Scan codes of keys without a character code are reported above this.
constexpr int16_t SCAN_CODE_BASE = 1000;

constexpr std::string_view STARTUP_MESSAGE =
    "\n\n\n\n\n\n\n\n\n\n\n  Please spin your head for a moment...  ";

constexpr std::array<uint16_t, LOGO_SEQUENCE_LENGTH> make_logo_sequence() {
    std::array<uint16_t, LOGO_SEQUENCE_LENGTH> sequence{};
    for (int i = 0; i < 20; ++i) sequence[i] = 0x4000;  // resting on the first frame
    constexpr std::array<uint16_t, 10> glint{0x6000, 0x6000, 0x8000, 0x8000, 0xA000,
                                             0xA000, 0x8000, 0x8000, 0x6000, 0x6000};
    for (int i = 0; i < 10; ++i) sequence[20 + i] = glint[i];
    return sequence;
}

}  // namespace

const std::array<DisplayPage, 2> DISPLAY_PAGES{{{0x0000, 0xA000}, {0x2000, 0xA200}}};
const std::array<uint16_t, LOGO_SEQUENCE_LENGTH> LOGO_FRAME_SEQUENCE = make_logo_sequence();

void Demo::begin_frame() {
    const DisplayPage& page = DISPLAY_PAGES[static_cast<uint16_t>(draw_page)];
    set_video_segment(page.segment);
    pc::graphics::set_active_page(machine, draw_page);
    copy_video_block(page.offset, LOGO_FRAME_SEQUENCE[static_cast<uint16_t>(logo_frame_index)]);
    ++logo_frame_index;
    if (logo_frame_index > LOGO_SEQUENCE_LENGTH - 1) logo_frame_index = 0;
}

void Demo::end_frame() {
    update_stars();
    wait_display_active();
    pc::graphics::set_visible_page(machine, draw_page);
    wait_retrace_start();
    draw_page ^= 1;
}

int16_t Demo::read_key() {
    const uint16_t key = pc::bios::read_key(machine);
    const uint8_t character = static_cast<uint8_t>(key & 0xFF);
    if (character != 0) return character;
    return static_cast<int16_t>((key >> 8) + SCAN_CODE_BASE);
}

bool Demo::start_up() {
    pc::graphics::set_video_mode(machine, pc::graphics::MODE_16_COLOUR_320X200);
    pc::dos::write_stdout(machine, STARTUP_MESSAGE);
    for (int16_t y = 0; y < SCREEN_ROWS; ++y) {
        row_table[static_cast<uint16_t>(y)] = static_cast<uint16_t>(y * ROW_BYTES);
    }
    // A missing file: its message is written, then the start-up mode restored.
    const auto fail = [this] {
        shut_down();
        return false;
    };
    if (!load_font()) return fail();
    init_letter_slots();
    init_stars();
    if (!load_rotation_table()) return fail();
    if (!load_logo_frames()) return fail();
    select_write_plane(ALL_PLANES);
    pc::graphics::clear_screen(machine);
    return true;
}

bool Demo::run_pass() {
    bool quit_requested = false;
    begin_frame();
    scroller_step();
    if (pc::dos::key_available(machine)) {
        switch (read_key()) {
            case KEY_CODE_ESC:
                quit_requested = true;
                break;
            case KEY_CODE_PLUS:
                if (scroll_speed < MAX_SCROLL_SPEED) ++scroll_speed;
                break;
            case KEY_CODE_MINUS:
                if (scroll_speed > 0) --scroll_speed;
                break;
            default:
                break;  // taken from the buffer and ignored
        }
    }
    end_frame();
    return quit_requested;
}

void Demo::shut_down() {
    pc::graphics::set_video_mode(machine, pc::graphics::MODE_DEFAULT);
}

int Demo::run_demo() {
    if (!start_up()) return 1;
    while (!run_pass()) {
    }
    shut_down();
    return 0;
}

}  // namespace demo
