// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// zeptool font sheet: all 64 glyphs of a font file drawn by the demo's own
// loader and renderer, upright and at a tilt, in a labelled grid - what the
// scroller will show, pixel for pixel, in the letter colour on black.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "files/file_set.hpp"

namespace tools {

struct SheetOptions {
    std::string title;  // usually the font file's name
    int tilt = 28;      // the scroller's steepest lean
    int scale = 2;      // each pixel as scale x scale
};

// The sheet as palette indices and its size, before scaling.
struct SheetPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Each glyph has two square boxes on the unscaled sheet, upright on the left
// and tilted on the right, with the glyph's origin at (x + 24, y + 24).
inline constexpr int SHEET_BOX_SIZE = 48;
struct SheetBox {
    int x = 0;
    int y = 0;
};
SheetBox sheet_box(int glyph, bool tilted);

// Loads `font_file` (a ZEP.QX1 image) with the demo's loader and draws it.
SheetPicture draw_font_sheet(std::span<const uint8_t> font_file, const SheetOptions& options);
// The same as a PNG picture in the default palette, enlarged by options.scale.
files::Bytes font_sheet_png(std::span<const uint8_t> font_file, const SheetOptions& options);

}  // namespace tools
