// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Two frames on one refresh: the window's blend pacing shows a refresh that
// falls between two frames as both, each by the share of the refresh it
// covers.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "pc/screen_picture.hpp"

namespace picture {

using XrgbPicture = std::array<uint32_t, pc::SCREEN_PIXELS>;

// Each pixel of `out` (0RGB) is `weight`/256 of the newer frame's colour and
// the rest of the older one's, in the default palette. With 16 colours there
// are only 256 pairs, so the mix is a table made once per call.
void blend_pictures(const pc::Picture& newer, const pc::Picture& older, uint16_t weight,
                    XrgbPicture& out);
// The same mix as RGBA words (picture/rgba_palette), for the page.
void blend_pictures_rgba(const pc::Picture& newer, const pc::Picture& older, uint16_t weight,
                         std::span<uint32_t, pc::SCREEN_PIXELS> out);

}  // namespace picture
