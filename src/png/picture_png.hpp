// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The demo's pictures as PNGs: in the adapter's default palette, enlarged
// by a whole factor per axis, with the shape of a mode 0Dh pixel on a 4:3
// screen (5 wide by 6 tall) stored in the file.
#pragma once

#include <filesystem>
#include <span>
#include <string_view>

#include "pc/screen_picture.hpp"
#include "picture/picture_scale.hpp"
#include "png/png_writer.hpp"

namespace png {

// The pixel's shape, as the PNG's physical pixel dimensions give it.
using pc::PIXEL_ASPECT_HEIGHT;
using pc::PIXEL_ASPECT_WIDTH;

// The adapter's 16 default colours as PNG palette entries.
std::span<const png::PaletteColour> default_palette_colours();

png::IndexedImage picture_image(const pc::Picture& picture, picture::Scale scale = {});
void save_picture_png(const std::filesystem::path& path, const pc::Picture& picture,
                      picture::Scale scale = {},
                      files::Durability durability = files::Durability::Synced);
// `dir`/`prefix`NNNN.png, the first number not taken; returns the path.
std::filesystem::path save_numbered_picture_png(const std::filesystem::path& dir,
                                                std::string_view prefix,
                                                const pc::Picture& picture);

}  // namespace png
