// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The four logo frames (ZEP.QX3 to ZEP.QX6): run-length coded bit planes,
// unpacked straight into off-screen video memory at start-up.
#pragma once

#include "formats/logo_format.hpp"

#include <array>
#include <cstdint>

namespace demo {

inline constexpr uint16_t FIRST_LOGO_OFFSET = 0x4000;
inline constexpr uint16_t LOGO_FRAME_STRIDE = 0x2000;

// Planes 3, 2, 1, 0, then none.
extern const std::array<uint8_t, 5> PLANE_MASK_SEQUENCE;
// "ZEP.QX3" .. "ZEP.QX6", each in a 10-byte field padded with zeros.
extern const std::array<std::array<char, 10>, formats::LOGO_FRAMES> LOGO_FILE_NAMES;

}  // namespace demo
