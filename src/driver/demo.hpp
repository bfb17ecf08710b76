// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The demo as a value: the modelled PC it runs on and every variable and
// table of the demo, with the demo's routines working on them. A Demo is made
// fresh for each run, so a run starts from the program's start values by
// construction; nothing is allocated while it runs (its tables are fixed
// arrays inside it) and nothing of it lives at namespace scope, so a process
// can hold as many as it likes, on as many threads.
//
// A Demo is copyable. The demo's frame loop is run one pass at a time
// (run_pass), and between two passes the demo's whole state is this value:
// a copy made there goes on exactly as the original (run/demo_timeline.hpp
// keeps such copies to go to a position). The only thing a Demo shares is its
// scroll text, which is read-only and must outlive every copy.
//
// Who writes what: the driver draw_page, logo_frame_index and scroll_speed;
// the scroller wave_amplitude, wave_phase, pause_count, ramp_step, text_index
// and the letter slots; the star field the stars and random_state; the
// primitives row_table, video_segment and current_steps; the loaders fill
// vector_font, rotation_table and the logo frames once at start-up.
#pragma once

#include <array>
#include <cstdint>

#include "driver/driver.hpp"
#include "driver/font_files.hpp"
#include "pc/machine.hpp"
#include "planar/primitives.hpp"
#include "planar/thick_line.hpp"
#include "scroller/glyph.hpp"
#include "scroller/scroll_text.hpp"
#include "scroller/scroller.hpp"
#include "stars/stars.hpp"

namespace demo {

class Demo {
  public:
    // The PC: video memory and adapter, DOS files, keyboard, console, clock.
    pc::Machine machine;

    // --- Driver ---
    int16_t draw_page = 0;
    int16_t logo_frame_index = 0;
    int16_t scroll_speed = START_SCROLL_SPEED;

    // --- Font and rotation-table files ---
    VectorFont vector_font{};
    RotationTable rotation_table{};

    // --- Glyph renderer: screen coordinates of the current glyph's points ---
    std::array<int16_t, GLYPH_POINT_ROOM> transformed_x{};
    std::array<int16_t, GLYPH_POINT_ROOM> transformed_y{};

    // --- Scroll text: the text being shown, read at text_index ---
    const uint8_t* scroll_text = builtin_scroll_text().data();
    int16_t text_index = 0;

    // --- Letter slots, wave and effects ---
    std::array<LetterSlot, SLOT_COUNT> letter_slots{};
    int16_t wave_amplitude = FULL_AMPLITUDE;
    int16_t wave_phase = 0;
    int16_t pause_count = 0;
    int16_t ramp_step = 0;

    // --- Star field ---
    std::array<Star, STAR_COUNT> stars{};
    uint32_t random_state = RANDOM_SEED;

    // --- Planar primitives and the thick line ---
    RowTable row_table{};
    uint16_t video_segment = 0;
    LineSteps current_steps{};

    // --- Driver ---
    // The whole program: start_up, passes until Esc, shut_down. Returns the
    // exit status: 0 after Esc, 1 after a missing data file.
    int run_demo();
    // Mode set, message, RowTable, the six data files, screen cleared. False
    // after a missing file, once its message is written and the start-up
    // video mode is restored.
    bool start_up();
    // One pass of the frame loop: begin_frame, scroller_step, at most one key,
    // end_frame. True when Esc was read (the pass is still shown).
    bool run_pass();
    // The start-up video mode restored.
    void shut_down();
    // Drawing page, logo copy, logo animation step.
    void begin_frame();
    // Stars, show the drawn page at the next retrace, toggle the drawing page.
    void end_frame();
    // The next key: its character code, or its scan code + 1000.
    int16_t read_key();

    // --- Font and rotation-table files; false (after the message) when the
    // file cannot be opened ---
    bool load_font();
    bool load_rotation_table();

    // --- Logo picture files ---
    // Sequencer map mask: CPU writes reach only the planes set in the low byte.
    void select_write_plane(uint16_t mask);
    // False (after writing "Where is file <name>?") when a file cannot be opened.
    bool load_logo_frames();

    // --- Scroll text ---
    // Shows another text (which must end with z); nullptr returns to the built-in one.
    void set_scroll_text(const uint8_t* text);
    // Reads the next byte for letter slot `slot` and acts on it. True for the
    // command letters a, b, c, d, f and g.
    bool fetch_character(int16_t slot);

    // --- Letter slots ---
    // x = 35 * slot for every slot (start-up).
    void init_letter_slots();
    void scroller_step();
    void fly_off();

    // --- Glyph renderer ---
    // The glyph's origin at (x, y), turned by tilt * wave_amplitude / 100 degrees.
    void draw_glyph(int16_t glyph, int16_t x, int16_t y, int16_t tilt);

    // --- Star field ---
    // The next value 0..32767 of the demo's random source.
    int16_t next_random();
    void init_stars();
    void update_stars();

    // --- Planar primitives ---
    // Writes one pixel of the page at video_segment through write mode 2: the
    // bit mask selects the pixel, the latch read keeps the other seven.
    void write_planar_pixel(uint16_t row_offset, int16_t x, uint16_t colour);
    void plot_pixel(int16_t x, int16_t y, uint16_t colour);
    void copy_video_block(uint16_t destination, uint16_t source);
    void wait_retrace_start();
    void wait_display_active();
    void set_video_segment(uint16_t segment);

    // --- Thick-line rasterizer ---
    void draw_thick_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour);
    // Pixels x, x + 1 and x + 2 of row y, dropped whole unless 0 <= x <= 316 and 0 <= y <= 199.
    void plot_wide_pixel(int16_t x, int16_t y, uint16_t colour);
};

}  // namespace demo
