// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Key scripts for headless runs: "FRAME:KEY,..." presses each KEY (+, -,
// esc or one printable ASCII character) so that the key check of frame
// FRAME finds it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace run {

// A key that enters the BIOS buffer just after the retrace of frame
// `frame` - 1 begins (frame 0: before the demo starts).
struct ScriptedKey {
    int frame;
    uint16_t key_word;
};

// Throws errors::InputError naming the bad entry.
std::vector<ScriptedKey> parse_key_script(std::string_view script);

}  // namespace run
