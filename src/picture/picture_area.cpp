// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "picture/picture_area.hpp"

#include <algorithm>
#include <cstdint>

namespace picture {

// Starts from the whole target, with negative sizes taken as 0, and shrinks only the side that is
// too long for the shape, then halves the leftover. For 1920x1080 at 4:3, 5760 exceeds 4320, so
// the width becomes 1440 and x 240.
PictureArea fit_picture(int target_width, int target_height, bool keep_aspect) {
    const int aspect_w = keep_aspect ? ASPECT_WIDTH : SQUARE_WIDTH;
    const int aspect_h = keep_aspect ? ASPECT_HEIGHT : SQUARE_HEIGHT;
    PictureArea area{0, 0, std::max(target_width, 0), std::max(target_height, 0)};
    if (int64_t{area.width} * aspect_h > int64_t{area.height} * aspect_w) {
        area.width = area.height * aspect_w / aspect_h;
    } else {
        area.height = area.width * aspect_h / aspect_w;
    }
    area.x = (target_width - area.width) / 2;
    area.y = (target_height - area.height) / 2;
    return area;
}

}  // namespace picture
