/*
 * Describes a picture as an indexed image in the default palette, with its scale and pixel aspect,
 * and hands it to the PNG writer under a given path or a numbered name.
 */
#include "picture/picture_png.hpp"

#include <array>

namespace picture {

namespace {

constexpr std::array<picture::PaletteColour, 16> palette_colours() {
    std::array<picture::PaletteColour, 16> colours{};
    for (size_t i = 0; i < colours.size(); ++i) {
        colours[i] = {pc::DEFAULT_PALETTE[i].r, pc::DEFAULT_PALETTE[i].g, pc::DEFAULT_PALETTE[i].b};
    }
    return colours;
}
// Made at compile time and kept in static storage, so the span from default_palette_colours never
// dangles.
constexpr std::array<picture::PaletteColour, 16> PALETTE = palette_colours();

}  // namespace

std::span<const picture::PaletteColour> default_palette_colours() {
    return PALETTE;
}

// The pixels are not enlarged here: the size stays that of the screen and the factors go along
// beside it.
picture::IndexedImage picture_image(const pc::Picture& picture, Scale scale) {
    return {pc::SCREEN_WIDTH,   pc::SCREEN_HEIGHT,  picture, PALETTE, scale.x, scale.y,
            PIXEL_ASPECT_WIDTH, PIXEL_ASPECT_HEIGHT};
}

void save_picture_png(const std::filesystem::path& path, const pc::Picture& picture, Scale scale,
                      files::Durability durability) {
    picture::save_png(path, picture_image(picture, scale), durability);
}

std::filesystem::path save_numbered_picture_png(const std::filesystem::path& dir,
                                                std::string_view prefix,
                                                const pc::Picture& picture) {
    // No scale is given, so picture_image's default applies.
    return picture::save_numbered_png(dir, prefix, picture_image(picture));
}

}  // namespace picture
