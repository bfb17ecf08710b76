// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Where mode 0Dh keeps its pictures in each 64 KiB plane: a page is 200 rows
// of 40 bytes (8 pixels a byte), and page n starts at offset n x 2000h, so
// the two display pages lie below the off-screen logo frames.
#pragma once

#include <cstdint>

#include "pc/screen_picture.hpp"

namespace pc {

inline constexpr uint16_t PAGE_ROW_BYTES = SCREEN_WIDTH / 8;                  // 40
inline constexpr uint16_t PAGE_PLANE_BYTES = PAGE_ROW_BYTES * SCREEN_HEIGHT;  // 8000
inline constexpr uint16_t PAGE_STRIDE = 0x2000;

constexpr uint16_t page_offset(int16_t page) {
    return static_cast<uint16_t>(page * PAGE_STRIDE);
}

}  // namespace pc
