// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The scroll text reader. The text is a NUL-ended string of code page 437
// bytes; each fetch takes the next byte for one letter slot and either gives
// the slot a glyph or, for the seven command letters, changes the scroller's
// state: pause (a), amplitude ramp down (b) and up (c), fly-off (d), flat (f)
// and full (g) wave, and restart from the first byte (z).
#include "scroller/scroll_text.hpp"

#include "driver/demo.hpp"

#include <array>
#include <limits>

#include "formats/font_format.hpp"
#include "formats/scroll_text_format.hpp"
#include "scroller/scroller.hpp"

namespace demo {

namespace {

constexpr int16_t BLANK_GLYPH = formats::SPACE_GLYPH;
// Most bytes map to glyphs by their code minus 64: 40h is the blank, 41h to
// 5Ah are A to Z, 5Bh to 60h are Ä Ö Å . , ! in the font's order.
constexpr int16_t DEFAULT_GLYPH_BASE = 64;
// The digits sit at glyphs 33 to 42.
constexpr int16_t DIGIT_GLYPH_BASE = '0' - 33;

// Letters to be drawn before a paused row moves again.
constexpr int16_t PAUSE_LETTERS = 999;
constexpr int16_t RAMP_DOWN = -1;
constexpr int16_t RAMP_UP = 1;
constexpr int16_t FLAT_WAVE = 0;
constexpr int16_t FULL_WAVE = 100;

struct GlyphOfByte {
    uint8_t byte;
    int16_t glyph;
};

// Bytes whose glyph does not follow from the default rule.
constexpr std::array<GlyphOfByte, 20> SPECIAL_GLYPHS{{
    {' ', 0},   {'!', 32}, {'"', 55}, {'\'', 51}, {'(', 53}, {')', 54}, {'*', 47},  {'+', 43},
    {',', 31},  {'-', 44}, {'.', 30}, {'/', 46},  {':', 52}, {'?', 45}, {0x8E, 27},  // Ä
    {0x8F, 29},                                                                      // Å
    {0x99, 28},                                                                      // Ö
    {0xF0, 50},                                                                      // ≡
    {0xF1, 48},                                                                      // ±
    {0xF7, 49},                                                                      // ≈
}};

// The glyph of every byte value. A byte whose code minus 64 falls outside the
// font's 64 glyphs (control codes, # $ % & ; < = >, most bytes from 80h on)
// has no glyph of its own and shows as a blank rather than reading past the
// font.
constexpr std::array<int16_t, 256> make_glyph_table() {
    std::array<int16_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
        const int glyph = c - DEFAULT_GLYPH_BASE;
        table[c] =
            glyph >= 0 && glyph < formats::FONT_GLYPHS ? static_cast<int16_t>(glyph) : BLANK_GLYPH;
    }
    for (int c = '0'; c <= '9'; ++c) table[c] = static_cast<int16_t>(c - DIGIT_GLYPH_BASE);
    for (const GlyphOfByte& special : SPECIAL_GLYPHS) table[special.byte] = special.glyph;
    return table;
}

constexpr std::array<int16_t, 256> GLYPH_OF_BYTE = make_glyph_table();
static_assert(GLYPH_OF_BYTE['A'] == 1 && GLYPH_OF_BYTE['Z'] == 26 && GLYPH_OF_BYTE['0'] == 33 &&
              GLYPH_OF_BYTE['9'] == 42 && GLYPH_OF_BYTE['e'] == 37 && GLYPH_OF_BYTE[0x7F] == 63);

void restart_text(int16_t& text_index, LetterSlot& slot) {
    slot.glyph = BLANK_GLYPH;
    text_index = 0;
}

}  // namespace

void Demo::set_scroll_text(const uint8_t* text) {
    scroll_text = text != nullptr ? text : builtin_scroll_text().data();
    text_index = 0;
}

int16_t glyph_for_byte(uint8_t c) {
    return GLYPH_OF_BYTE[c];
}

bool Demo::fetch_character(int16_t slot) {
    LetterSlot& letter = letter_slots[static_cast<uint16_t>(slot)];
    const uint8_t c = scroll_text[static_cast<uint16_t>(text_index)];
    // A text must end with z. Should one not, its NUL restarts it like a z,
    // and an index that cannot advance within 16 bits wraps to the start,
    // so the reader never leaves the text.
    if (c == formats::TEXT_END) {
        restart_text(text_index, letter);
        return false;
    }
    text_index = text_index < std::numeric_limits<int16_t>::max()
                     ? static_cast<int16_t>(text_index + 1)
                     : int16_t{0};
    switch (c) {
        case 'a':
            pause_count = PAUSE_LETTERS;
            return true;
        case 'b':
            ramp_step = RAMP_DOWN;
            return true;
        case 'c':
            ramp_step = RAMP_UP;
            return true;
        case 'd':
            fly_off();
            return true;
        case 'f':
            wave_amplitude = FLAT_WAVE;
            return true;
        case 'g':
            wave_amplitude = FULL_WAVE;
            return true;
        case 'z':
            restart_text(text_index, letter);
            return false;
        default:
            letter.glyph = glyph_for_byte(c);
            return false;
    }
}

}  // namespace demo
