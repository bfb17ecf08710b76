// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Key words of a US keyboard for the printable ASCII characters: the scan
// code of the key that types the character (shifted or not) in the high
// byte, the character in the low byte.
#include "pc/keyboard.hpp"

#include <string_view>

namespace pc {
namespace {

// One row of the keyboard: the characters typed unshifted and shifted, and
// the scan code of the row's first key (the keys' codes run consecutively).
struct KeyRow {
    std::string_view plain;
    std::string_view shifted;
    uint8_t first_scan_code;
};

constexpr std::array<KeyRow, 5> ROWS{{
    {"1234567890-=", "!@#$%^&*()_+", 0x02},
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
    {" ", " ", 0x39},
}};

// Keys with a character of their own outside the printable range.
constexpr uint16_t KEY_BACKSPACE = 0x0E08;
constexpr uint16_t KEY_TAB = 0x0F09;
constexpr uint16_t KEY_ENTER = 0x1C0D;

constexpr std::array<uint16_t, 128> build_table() {
    for (const KeyRow& row : ROWS) {
        if (row.plain.size() != row.shifted.size())
            throw "a key row needs both characters of every key";
    }
    std::array<uint16_t, 128> table{};
    // Without a key of its own a character comes with scan code 0, as from
    // the BIOS's Alt + keypad entry.
    for (size_t c = 0; c < table.size(); ++c) table[c] = static_cast<uint16_t>(c);
    for (const KeyRow& row : ROWS) {
        for (size_t i = 0; i < row.plain.size(); ++i) {
            const uint16_t scan = static_cast<uint16_t>((row.first_scan_code + i) << 8);
            table[static_cast<uint8_t>(row.plain[i])] =
                static_cast<uint16_t>(scan | static_cast<uint8_t>(row.plain[i]));
            table[static_cast<uint8_t>(row.shifted[i])] =
                static_cast<uint16_t>(scan | static_cast<uint8_t>(row.shifted[i]));
        }
    }
    table['\b'] = KEY_BACKSPACE;
    table['\t'] = KEY_TAB;
    table['\r'] = KEY_ENTER;
    table['\x1B'] = KEY_ESC;
    return table;
}

constexpr std::array<uint16_t, 128> KEY_WORDS = build_table();
static_assert(KEY_WORDS['+'] == KEY_PLUS && KEY_WORDS['-'] == KEY_MINUS);
static_assert(KEY_WORDS['a'] == 0x1E61 && KEY_WORDS['Z'] == 0x2C5A && KEY_WORDS[' '] == 0x3920);

}  // namespace

uint16_t key_word_for_char(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code < KEY_WORDS.size() ? KEY_WORDS[code] : uint16_t{code};
}

}  // namespace pc
