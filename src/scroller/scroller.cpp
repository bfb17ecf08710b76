// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The row of ten letter slots. Every displayed frame the slots are drawn on
// the wave, the wave moves on, the slot at the left edge takes the next
// character of the scroll text and the row shifts left; command letters in the
// text pause the row, ramp the wave's amplitude or let all letters fall off the
// bottom of the screen (fly_off, which shows frames of its own).
//
// The wave and the tilt come from built-in tables indexed by whole degrees,
// so no trigonometry runs while the demo shows.
#include "scroller/scroller.hpp"

#include "driver/demo.hpp"
#include "scroller/glyph.hpp"
#include "scroller/scroll_text.hpp"

namespace demo {

namespace {

constexpr int16_t ANGLE_TABLE_SIZE = 361;  // 0..360 degrees; 360 is never looked up
constexpr int16_t FULL_CIRCLE = 360;
// The wave's vertical offset is added to this screen row.
constexpr int16_t WAVE_MIDDLE_ROW = 50;
// A glyph is drawn this many pixels left of its slot's position.
constexpr int16_t GLYPH_LEFT_OFFSET = 20;
constexpr int16_t PERCENT = 100;
// Degrees the wave moves on per frame, and while the row stands still.
constexpr int16_t WAVE_STEP = 4;
constexpr int16_t WAVE_STEP_STANDING = 8;
// The amplitude moves by this much per frame of a ramp.
constexpr int16_t RAMP_AMOUNT = 2;
// A falling letter whose origin has reached this row is no longer drawn: the
// font's points lie at most 15 rows above the origin, so all of it is below
// the last screen row.
constexpr int16_t FLY_OFF_BOTTOM = 216;
constexpr int16_t FLY_FALL_STEP = 3;   // rows per frame
constexpr int16_t FLY_SPIN_STEP = 5;   // degrees per frame
constexpr int16_t FLY_DRIFT_BASE = 5;  // drift = spin mod 5 - 2 pixels per frame
constexpr int16_t FLY_DRIFT_BIAS = 2;

using AngleTable = std::array<int16_t, ANGLE_TABLE_SIZE>;

// sin(degrees) for 0..90 by its Taylor series, in long double: the table's
// floors need only a few digits, as no non-whole value of 30 sin at an even
// degree lies within 0.018 of a whole number.
constexpr long double quadrant_sine(int degrees) {
    constexpr long double PI = 3.141592653589793238462643383279502884L;
    const long double x = static_cast<long double>(degrees) * PI / 180.0L;
    long double term = x;
    long double sum = 0.0L;
    for (int n = 1; n < 40; n += 2) {
        sum += term;
        term = -term * x * x / static_cast<long double>((n + 1) * (n + 2));
    }
    return sum;
}

constexpr long double sine_degrees(int degrees) {
    if (degrees <= 90) return quadrant_sine(degrees);
    if (degrees <= 180) return quadrant_sine(180 - degrees);
    if (degrees <= 270) return -quadrant_sine(degrees - 180);
    return -quadrant_sine(FULL_CIRCLE - degrees);
}

constexpr int16_t floor_to_int16(long double value) {
    const auto truncated = static_cast<int16_t>(value);
    return static_cast<long double>(truncated) > value ? static_cast<int16_t>(truncated - 1)
                                                       : truncated;
}

// The wave height at an even angle: the floor of 30 sin. Multiples of 30
// degrees give whole numbers, which are set exactly rather than left to the
// rounding of the series. At 30 and 330 degrees the demo's table has always
// held one less than the whole value (14 and -16); the motion of the letters
// is made with those values, so they are kept.
constexpr int16_t wave_height(int degrees) {
    switch (degrees) {
        case 0:
            return 0;
        case 30:
            return 14;
        case 90:
            return 30;
        case 150:
            return 15;
        case 180:
            return 0;
        case 210:
            return -15;
        case 270:
            return -30;
        case 330:
            return -16;
        case 360:
            return 0;
        default:
            return floor_to_int16(30.0L * sine_degrees(degrees));
    }
}

// Each height is held for two entries: entry i is the height at 2 * (i / 2).
constexpr AngleTable make_wave_table() {
    AngleTable table{};
    for (int i = 0; i < ANGLE_TABLE_SIZE; ++i) table[i] = wave_height(i / 2 * 2);
    return table;
}

// The tilt follows the slope of the wave in steps of ten degrees.
constexpr std::array<int16_t, 36> TILT_STEPS{
    -27, -27, -26, -25, -23, -20, -16, -12, -7, -2, 3,  8,  13,  17,  21,  24,  26,  27,
    28,  28,  27,  26,  24,  21,  17,  13,  8,  3,  -2, -7, -12, -16, -20, -23, -25, -26};

constexpr AngleTable make_tilt_table() {
    AngleTable table{};
    for (int i = 0; i < FULL_CIRCLE; ++i) table[i] = TILT_STEPS[i / 10];
    table[FULL_CIRCLE] = 0;
    return table;
}

constexpr AngleTable BUILT_WAVE_TABLE = make_wave_table();
static_assert(BUILT_WAVE_TABLE[2] == 1 && BUILT_WAVE_TABLE[31] == 14 &&
              BUILT_WAVE_TABLE[89] == 29 && BUILT_WAVE_TABLE[91] == 30 &&
              BUILT_WAVE_TABLE[183] == -2 && BUILT_WAVE_TABLE[286] == -29 &&
              BUILT_WAVE_TABLE[331] == -16 && BUILT_WAVE_TABLE[359] == -2);

// Angle of the wave under a slot at position x, 0..359.
int16_t wave_angle(const Demo& demo, int16_t x) {
    auto p = static_cast<int16_t>(x + demo.wave_phase);
    if (p > FULL_CIRCLE - 1) p = static_cast<int16_t>(p - FULL_CIRCLE);
    return p;
}

int16_t wave_row(const Demo& demo, int16_t angle) {
    return static_cast<int16_t>(
        WAVE_TABLE[static_cast<uint16_t>(angle)] * demo.wave_amplitude / PERCENT + WAVE_MIDDLE_ROW);
}

void draw_row(Demo& demo) {
    for (const LetterSlot& slot : demo.letter_slots) {
        if (slot.x <= 0) continue;
        const int16_t p = wave_angle(demo, slot.x);
        demo.draw_glyph(slot.glyph, static_cast<int16_t>(slot.x - GLYPH_LEFT_OFFSET),
                        wave_row(demo, p), TILT_TABLE[static_cast<uint16_t>(p)]);
        if (demo.pause_count > 0) --demo.pause_count;
    }
}

void advance_wave(Demo& demo) {
    const bool standing = demo.pause_count != 0 || demo.ramp_step != 0;
    int16_t& wave_phase = demo.wave_phase;
    wave_phase = static_cast<int16_t>(wave_phase - (standing ? WAVE_STEP_STANDING : WAVE_STEP));
    if (wave_phase < 0) wave_phase = static_cast<int16_t>(wave_phase + FULL_CIRCLE);
}

void take_text(Demo& demo) {
    bool control_letter_read = false;
    for (int16_t i = 0; i < SLOT_COUNT; ++i) {
        // Only the slot at the left edge is closer to it than one step.
        if (demo.letter_slots[static_cast<uint16_t>(i)].x < demo.scroll_speed &&
            demo.fetch_character(i)) {
            control_letter_read = true;
        }
    }
    if (control_letter_read) return;
    for (LetterSlot& slot : demo.letter_slots) {
        slot.x = static_cast<int16_t>(slot.x - demo.scroll_speed);
        if (slot.x < 0) slot.x = static_cast<int16_t>(slot.x + ROW_LENGTH);
    }
}

void step_ramp(Demo& demo) {
    int16_t& wave_amplitude = demo.wave_amplitude;
    int16_t& ramp_step = demo.ramp_step;
    if (ramp_step == 0) return;
    wave_amplitude = static_cast<int16_t>(wave_amplitude + RAMP_AMOUNT * ramp_step);
    if (wave_amplitude < 1) {
        wave_amplitude = 0;
        ramp_step = 0;
    }
    if (wave_amplitude > FULL_AMPLITUDE - 1) {
        wave_amplitude = FULL_AMPLITUDE;
        ramp_step = 0;
    }
}

}  // namespace

const AngleTable WAVE_TABLE = BUILT_WAVE_TABLE;
const AngleTable TILT_TABLE = make_tilt_table();

void Demo::init_letter_slots() {
    for (int16_t i = 0; i < SLOT_COUNT; ++i) {
        letter_slots[static_cast<uint16_t>(i)].x = static_cast<int16_t>(SLOT_SPACING * i);
    }
}

void Demo::scroller_step() {
    draw_row(*this);
    advance_wave(*this);
    if (pause_count == 0 && ramp_step == 0) take_text(*this);
    step_ramp(*this);
}

void Demo::fly_off() {
    // Every letter starts where the next normal frame would have drawn it.
    for (LetterSlot& slot : letter_slots) {
        const int16_t p = wave_angle(*this, slot.x);
        slot.fly_y = wave_row(*this, p);
        slot.x = static_cast<int16_t>(slot.x - GLYPH_LEFT_OFFSET);
        slot.fly_spin = TILT_TABLE[static_cast<uint16_t>(p)];
    }
    bool moving = true;
    while (moving) {
        begin_frame();
        moving = false;
        for (LetterSlot& slot : letter_slots) {
            if (slot.fly_y >= FLY_OFF_BOTTOM) continue;
            moving = true;
            draw_glyph(slot.glyph, slot.x, slot.fly_y, slot.fly_spin);
            // The remainder keeps the spin's sign, so the drift changes when
            // the spin turns positive.
            slot.x = static_cast<int16_t>(slot.x + slot.fly_spin % FLY_DRIFT_BASE - FLY_DRIFT_BIAS);
            slot.fly_y = static_cast<int16_t>(slot.fly_y + FLY_FALL_STEP);
            slot.fly_spin = static_cast<int16_t>(slot.fly_spin + FLY_SPIN_STEP);
        }
        end_frame();
    }
    for (int16_t i = 0; i < SLOT_COUNT; ++i) {
        LetterSlot& slot = letter_slots[static_cast<uint16_t>(i)];
        slot.glyph = 0;
        slot.x = static_cast<int16_t>(SLOT_SPACING * i);
    }
}

}  // namespace demo
