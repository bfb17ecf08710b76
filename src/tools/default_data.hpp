// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The default data set that zep ships: its readable sources (the font text
// and the four logo PNGs of data/) are compiled into zeptool, and turned into
// the six files on demand exactly as the build turns data/ into them.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "files/file_set.hpp"
#include "pc/screen_picture.hpp"

namespace tools {

// The readable sources of data/ as the build found them.
namespace embedded {
// data/font.zft, then data/logo0.png .. logo3.png (written by data/CMakeLists.txt).
std::span<const uint8_t> source_file(size_t index);
inline std::span<const uint8_t> font_source() {
    return source_file(0);
}
inline std::span<const uint8_t> logo_png(int frame) {
    return frame < 0 ? std::span<const uint8_t>() : source_file(1 + static_cast<size_t>(frame));
}
}  // namespace embedded

inline constexpr std::string_view DEFAULT_FONT_SOURCE_NAME = "font.zft";
inline constexpr std::array<std::string_view, 4> DEFAULT_LOGO_NAMES{"logo0.png", "logo1.png",
                                                                    "logo2.png", "logo3.png"};

files::Bytes default_font_file();
// One of the default set's four logo pictures (0: the resting frame).
pc::Picture default_logo_picture(int frame);
// ZEP.QX1 .. ZEP.QX6 of the default set, to be written into `directory`.
std::vector<files::OutputFile> default_data_set(const std::filesystem::path& directory);

}  // namespace tools
