// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The demo driver: start-up, the double-buffered frame loop with the logo
// animation, the keys and the shutdown. Demo::run_demo (driver/demo.hpp) is
// the program's entry.
#pragma once

#include <array>
#include <cstdint>

namespace demo {

inline constexpr int16_t LOGO_SEQUENCE_LENGTH = 30;
inline constexpr int16_t START_SCROLL_SPEED = 5;
inline constexpr int16_t MAX_SCROLL_SPEED = 32;
inline constexpr int16_t KEY_CODE_ESC = 27;
inline constexpr int16_t KEY_CODE_PLUS = 43;
inline constexpr int16_t KEY_CODE_MINUS = 45;

struct DisplayPage {
    uint16_t offset;   // in video memory, for the logo copy
    uint16_t segment;  // for the primitive module's pixel writes
};
extern const std::array<DisplayPage, 2> DISPLAY_PAGES;
// Offset of the logo frame copied in each displayed frame of the cycle.
extern const std::array<uint16_t, LOGO_SEQUENCE_LENGTH> LOGO_FRAME_SEQUENCE;

}  // namespace demo
