// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "tools/logo_icon.hpp"

#include <algorithm>
#include <vector>

#include "errors/errors.hpp"
#include "png/picture_png.hpp"
#include "png/png_writer.hpp"

namespace tools {

namespace {

constexpr uint8_t BACKGROUND_COLOUR = 0;
// The lettering fills the square but for this share of it on every side.
constexpr int MARGIN_PERCENT = 4;

struct Bounds {
    int left = pc::SCREEN_WIDTH;
    int top = pc::SCREEN_HEIGHT;
    int right = -1;  // inclusive
    int bottom = -1;
};

Bounds lit_bounds(const pc::Picture& picture) {
    Bounds bounds;
    for (int y = 0; y < pc::SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < pc::SCREEN_WIDTH; ++x) {
            if (picture[static_cast<size_t>(y * pc::SCREEN_WIDTH + x)] == BACKGROUND_COLOUR) {
                continue;
            }
            bounds.left = std::min(bounds.left, x);
            bounds.right = std::max(bounds.right, x);
            bounds.top = std::min(bounds.top, y);
            bounds.bottom = std::max(bounds.bottom, y);
        }
    }
    return bounds;
}

}  // namespace

files::Bytes logo_icon_png(const pc::Picture& logo, int size_px) {
    const Bounds bounds = lit_bounds(logo);
    if (bounds.right < 0) throw errors::InputError("the logo frame is all black: no icon to draw");
    // The lettering's size in screen units, where a pixel is 5 wide and 6 tall.
    const long width_units = long{bounds.right - bounds.left + 1} * png::PIXEL_ASPECT_WIDTH;
    const long height_units = long{bounds.bottom - bounds.top + 1} * png::PIXEL_ASPECT_HEIGHT;
    const long inner_px = size_px - 2L * size_px * MARGIN_PERCENT / 100;
    const long largest_units = std::max(width_units, height_units);
    // Icon pixels across and down that the lettering covers.
    const long drawn_width = std::max(1L, width_units * inner_px / largest_units);
    const long drawn_height = std::max(1L, height_units * inner_px / largest_units);
    const long left = (size_px - drawn_width) / 2;
    const long top = (size_px - drawn_height) / 2;

    std::vector<uint8_t> indices(static_cast<size_t>(size_px) * static_cast<size_t>(size_px),
                                 BACKGROUND_COLOUR);
    for (long y = 0; y < drawn_height; ++y) {
        // The source pixel under the middle of each icon pixel.
        const long source_y =
            bounds.top + (2 * y + 1) * (bounds.bottom - bounds.top + 1) / (2 * drawn_height);
        for (long x = 0; x < drawn_width; ++x) {
            const long source_x =
                bounds.left + (2 * x + 1) * (bounds.right - bounds.left + 1) / (2 * drawn_width);
            indices[static_cast<size_t>((top + y) * size_px + left + x)] =
                logo[static_cast<size_t>(source_y * pc::SCREEN_WIDTH + source_x)];
        }
    }
    png::IndexedImage image;
    image.width = size_px;
    image.height = size_px;
    image.indices = indices;
    image.palette = png::default_palette_colours();
    return png::encode_png(image);
}

}  // namespace tools
