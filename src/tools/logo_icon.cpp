// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "tools/logo_icon.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "errors/errors.hpp"
#include "png/picture_png.hpp"
#include "png/png_writer.hpp"

namespace tools {

namespace {

// Pixels of this index do not count as lettering, and the same index fills the icon's margins.
constexpr uint8_t BACKGROUND_COLOUR = 0;
// The lettering fills the square but for this share of it on every side.
constexpr int MARGIN_PERCENT = 4;

// Starts inside out, so the first lit pixel replaces all four sides. A right side still at -1
// means that no lit pixel was found.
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

// The lettering's bounds, refused when there is none.
Bounds lettering(const pc::Picture& logo) {
    const Bounds bounds = lit_bounds(logo);
    // Both icon writers depend on this check: without a lit pixel the bounds stay inside out and
    // the sizes worked out from them come out negative.
    if (bounds.right < 0) throw errors::InputError("the logo frame is all black: no icon to draw");
    return bounds;
}

// The lettering's size in screen units, where a pixel is 5 wide and 6 tall.
long lettering_width_units(const Bounds& bounds) {
    // The bounds are inclusive, hence the + 1: columns 10 to 19 are 10 pixels, 50 units wide.
    return long{bounds.right - bounds.left + 1} * png::PIXEL_ASPECT_WIDTH;
}
long lettering_height_units(const Bounds& bounds) {
    return long{bounds.bottom - bounds.top + 1} * png::PIXEL_ASPECT_HEIGHT;
}

}  // namespace

// Scales the lettering by nearest-pixel sampling, so the icon holds only colours found in the
// logo. The size is not checked here; it has to be positive. At 256, lettering of 200 x 100 pixels
// is 1000 x 600 units and is drawn 236 x 141 with its corner at (10, 57).
files::Bytes logo_icon_png(const pc::Picture& logo, int size_px) {
    const Bounds bounds = lettering(logo);
    const long width_units = lettering_width_units(bounds);
    const long height_units = lettering_height_units(bounds);
    // Both margins are taken off in one division: for 256 that is 2048 / 100 = 20, leaving 236.
    const long inner_px = size_px - 2L * size_px * MARGIN_PERCENT / 100;
    // The longer side fills the inner square and the other shrinks by the same ratio, which keeps
    // the lettering's proportions.
    const long largest_units = std::max(width_units, height_units);
    // Icon pixels across and down that the lettering covers.
    const long drawn_width = std::max(1L, width_units * inner_px / largest_units);
    // Very flat lettering could round down to no rows at all; at least one is kept, which also
    // keeps the divisor below from being zero.
    const long drawn_height = std::max(1L, height_units * inner_px / largest_units);
    const long left = (size_px - drawn_width) / 2;
    const long top = (size_px - drawn_height) / 2;

    // Everything starts as background, so only the lettering's rectangle has to be written.
    std::vector<uint8_t> indices(static_cast<size_t>(size_px) * static_cast<size_t>(size_px),
                                 BACKGROUND_COLOUR);
    for (long y = 0; y < drawn_height; ++y) {
        // The source pixel under the middle of each icon pixel.
        const long source_y =
            bounds.top + (2 * y + 1) * (bounds.bottom - bounds.top + 1) / (2 * drawn_height);
        for (long x = 0; x < drawn_width; ++x) {
            // The factor 2 puts the sample at the half pixel in whole numbers. Ten columns drawn
            // as four take offsets 10/8, 30/8, 50/8 and 70/8, that is 1, 3, 6 and 8; the result
            // stays below the column count, so it never leaves the bounds.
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

// Works in screen units throughout, so each logo pixel keeps whole coordinates and no resampling
// is needed.
files::Bytes logo_icon_svg(const pc::Picture& logo) {
    const Bounds bounds = lettering(logo);
    const long width = lettering_width_units(bounds);
    const long height = lettering_height_units(bounds);
    // The square, in screen units, with the lettering in its middle and the
    // same margin as the PNG's.
    const long side = std::max(width, height) * 100 / (100 - 2 * MARGIN_PERCENT);
    // For lettering of 1000 x 600 units the side is 100000 / 92 = 1086, so left is 43 and top is
    // 243. An odd remainder goes to the right or the bottom.
    const long left = (side - width) / 2;
    const long top = (side - height) / 2;
    const auto palette = png::default_palette_colours();
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
        std::to_string(side) + ' ' + std::to_string(side) +
        "\" shape-rendering=\"crispEdges\">\n<rect width=\"" + std::to_string(side) +
        "\" height=\"" + std::to_string(side) + "\" fill=\"#000\"/>\n";
    // Each row's runs of one colour as one rectangle; black is the square's.
    for (int y = bounds.top; y <= bounds.bottom; ++y) {
        int x = bounds.left;
        while (x <= bounds.right) {
            const uint8_t colour = logo[static_cast<size_t>(y * pc::SCREEN_WIDTH + x)];
            int end = x + 1;
            // The limit is tested before the pixel is read, so a run ends at the lettering's right
            // side even if the colour would go on.
            while (end <= bounds.right &&
                   logo[static_cast<size_t>(y * pc::SCREEN_WIDTH + end)] == colour) {
                ++end;
            }
            if (colour != BACKGROUND_COLOUR) {
                // The pixel value indexes the palette directly, so it has to be a valid palette
                // index.
                const png::PaletteColour rgb = palette[colour];
                // Room for '#', six hex digits and the closing zero.
                char fill[8];
                std::snprintf(fill, sizeof fill, "#%02x%02x%02x", rgb.r, rgb.g, rgb.b);
                // Positions count from the lettering's corner, not the screen's. With bounds.left
                // 10 and left 43, a run over columns 12 to 14 starts at 43 + 2 * 5 = 53 and is 15
                // wide.
                svg += "<rect x=\"" +
                       std::to_string(left + long{x - bounds.left} * png::PIXEL_ASPECT_WIDTH) +
                       "\" y=\"" +
                       std::to_string(top + long{y - bounds.top} * png::PIXEL_ASPECT_HEIGHT) +
                       "\" width=\"" + std::to_string(long{end - x} * png::PIXEL_ASPECT_WIDTH) +
                       "\" height=\"" + std::to_string(png::PIXEL_ASPECT_HEIGHT) + "\" fill=\"" +
                       fill + "\"/>\n";
            }
            // The next run starts where this one ended, black or not, so the row's pixels are each
            // looked at as part of exactly one run.
            x = end;
        }
    }
    svg += "</svg>\n";
    return files::Bytes(svg.begin(), svg.end());
}

}  // namespace tools
