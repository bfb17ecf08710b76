// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The sharp scaling as it is meant, computed the slow, obvious way, for
// tests of every path that draws the picture enlarged (the window's CPU path
// and renderer path, and the scaler itself).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pc/screen_picture.hpp"
#include "picture/picture_area.hpp"

namespace testing_support {

// The 16 default colours as 0xFFRRGGBB.
std::array<uint32_t, 16> xrgb_palette();

// Enlarge by the whole factors that fit, nearest; then sample bilinearly at
// each target pixel's centre.
std::vector<uint32_t> reference(const pc::Picture& picture, const picture::PictureArea& area);

int channel_difference(uint32_t a, uint32_t b);

// A whole target of 0xAARRGGBB pixels against the sharp scaling of
// `picture` into `area`: the largest channel difference inside the area,
// and how many pixels of the bars around it are not black.
struct Likeness {
    int worst = 0;
    int bars_wrong = 0;
};
Likeness compare_with_reference(const std::vector<uint32_t>& target, int width, int height,
                                const picture::PictureArea& area, const pc::Picture& picture);

}  // namespace testing_support
