// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The demo's own register-level video routines: the planar pixel write, the
// latched page copy, the two retrace waits and the choice of the page that
// pixel writes go to. Everything here reaches the adapter through the
// machine's port and video-memory interface, exactly as the routines on the
// real machine did, so the adapter state they leave behind is the real one.
#pragma once

#include <array>
#include <cstdint>

#include "pc/machine.hpp"

namespace demo {

inline constexpr int16_t SCREEN_LAST_X = 319;
inline constexpr int16_t SCREEN_LAST_Y = 199;
inline constexpr int16_t SCREEN_ROWS = 200;
inline constexpr uint16_t ROW_BYTES = 40;     // 320 pixels at 8 per plane byte
inline constexpr uint16_t PAGE_BYTES = 8000;  // one page, per plane
inline constexpr uint16_t VIDEO_SEGMENT = 0xA000;

// Graphics Controller values written as one 16-bit OUT, index in the low byte.
inline constexpr uint16_t GC_WRITE_MODE_2 = 0x0205;    // Mode = 02h: write mode 2, read mode 0
inline constexpr uint16_t SEQ_ALL_PLANES = 0x0F02;     // Map Mask = 0Fh
inline constexpr uint8_t VERTICAL_RETRACE_BIT = 0x08;  // Input Status 1, bit 3

// Byte offset of each pixel row within a page: y * 40 once the driver fills it.
using RowTable = std::array<uint16_t, SCREEN_ROWS>;
// A line for whoever dumps the executable; no routine reads it.
extern const std::array<char, 90> module_text_line;

}  // namespace demo
