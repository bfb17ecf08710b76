// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The six data files the demo reads from its directory, in the order it
// reads them.
#pragma once

#include <array>
#include <string_view>

namespace formats {

inline constexpr int DATA_FILE_COUNT = 6;
inline constexpr std::string_view FONT_FILE_NAME = "ZEP.QX1";
inline constexpr std::string_view ROTATION_FILE_NAME = "ZEP.QX2";
inline constexpr std::array<std::string_view, 4> LOGO_FILE_NAMES{"ZEP.QX3", "ZEP.QX4", "ZEP.QX5",
                                                                 "ZEP.QX6"};
// The names the demo's loaders ask DOS for: the font and the table in lower
// case, the logos as above; DOS matches them without regard to case.
inline constexpr std::string_view FONT_OPEN_NAME = "zep.qx1";
inline constexpr std::string_view ROTATION_OPEN_NAME = "zep.qx2";
inline constexpr std::array<std::string_view, DATA_FILE_COUNT> DATA_FILE_NAMES{
    FONT_FILE_NAME,     ROTATION_FILE_NAME, LOGO_FILE_NAMES[0],
    LOGO_FILE_NAMES[1], LOGO_FILE_NAMES[2], LOGO_FILE_NAMES[3]};

}  // namespace formats
