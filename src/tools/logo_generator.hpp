// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// zeptool logo generate: draws zep's own logo, four 320x200 pictures in the
// 16 default colours - a resting frame and three in which a glint crosses
// the word - from nothing but integer geometry, so that every run writes the
// same pictures. data/logo0.png .. logo3.png are its output.
#pragma once

#include <array>

#include "pc/screen_picture.hpp"

namespace tools {

std::array<pc::Picture, 4> generate_logo_frames();

}  // namespace tools
