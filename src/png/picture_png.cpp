// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "png/picture_png.hpp"

#include <array>

namespace png {

namespace {

constexpr std::array<png::PaletteColour, 16> palette_colours() {
    std::array<png::PaletteColour, 16> colours{};
    for (size_t i = 0; i < colours.size(); ++i) {
        colours[i] = {pc::DEFAULT_PALETTE[i].r, pc::DEFAULT_PALETTE[i].g, pc::DEFAULT_PALETTE[i].b};
    }
    return colours;
}
// Built at compile time with static lifetime, so the spans handed out over it stay valid for the
// whole run.
constexpr std::array<png::PaletteColour, 16> PALETTE = palette_colours();

}  // namespace

std::span<const png::PaletteColour> default_palette_colours() {
    return PALETTE;
}

// The result only views the pixels of `picture`, which must outlive it; both callers below use it
// up within one expression.
png::IndexedImage picture_image(const pc::Picture& picture, picture::Scale scale) {
    // The pixel shape goes in unscaled, as the encoder works the scale into pHYs: 5 by 6 at scale
    // 2 by 1 is stored as 12 to 5.
    return {pc::SCREEN_WIDTH,   pc::SCREEN_HEIGHT,  picture, PALETTE, scale.x, scale.y,
            PIXEL_ASPECT_WIDTH, PIXEL_ASPECT_HEIGHT};
}

void save_picture_png(const std::filesystem::path& path, const pc::Picture& picture,
                      picture::Scale scale, files::Durability durability) {
    png::save_png(path, picture_image(picture, scale), durability);
}

std::filesystem::path save_numbered_picture_png(const std::filesystem::path& dir,
                                                std::string_view prefix,
                                                const pc::Picture& picture) {
    return png::save_numbered_png(dir, prefix, picture_image(picture));
}

}  // namespace png
