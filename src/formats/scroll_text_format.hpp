// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// A scroll text: bytes read one at a time into the row of letters. Seven
// lower-case letters are commands; z restarts the text from its first byte,
// so a text must end with z (a NUL after it ends the buffer, never reached).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace formats {

inline constexpr uint8_t TEXT_RESTART = 'z';
inline constexpr uint8_t TEXT_END = 0x00;
// The demo reads the text at a 16-bit signed index, which a longer text
// would take past its range: a text file holds at most 32767 bytes.
inline constexpr size_t MAX_TEXT_BYTES = 32767;

// True when the bytes (without a trailing NUL) end with the restart command.
constexpr bool ends_with_restart(std::span<const uint8_t> text) {
    return !text.empty() && text.back() == TEXT_RESTART;
}

}  // namespace formats
