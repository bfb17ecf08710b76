// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The font sheet (`zeptool font sheet`): any bytes as a ZEP.QX1, loaded by
// the demo's own loader and drawn by its renderer, with a fuzzed title, tilt
// and scale.
//
// Input parts: the font file, then the title, then two bytes: the tilt (-128
// to 127 degrees) and the scale (1 or 2).
//
// Checked: the sheet holds palette indices only, has the size it says, and
// goes out as a PNG.
#include <cstdint>
#include <string>

#include "target_support.hpp"
#include "tools/font_sheet.hpp"
#include "tools/png_io.hpp"

namespace {

constexpr uint8_t COLOURS = 16;
constexpr int SCALES = 2;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::reset_state();
    const auto parts = fuzz::split_parts({data, size});
    const auto settings = fuzz::part_or_empty(parts, 2);
    tools::SheetOptions options;
    options.title = std::string(fuzz::as_text(fuzz::part_or_empty(parts, 1)));
    if (settings.size() >= 1) options.tilt = static_cast<int8_t>(settings[0]);
    if (settings.size() >= 2) options.scale = 1 + settings[1] % SCALES;

    const tools::SheetPicture sheet = tools::draw_font_sheet(parts[0], options);
    if (sheet.pixels.size() !=
        static_cast<size_t>(sheet.width) * static_cast<size_t>(sheet.height)) {
        fuzz::finding("the sheet is not the size it says");
    }
    for (const uint8_t colour : sheet.pixels) {
        if (colour >= COLOURS) fuzz::finding("the sheet holds no colour index");
    }
    if (tools::encode_indexed_png(sheet.width, sheet.height, sheet.pixels).empty()) {
        fuzz::finding("no PNG of the sheet");
    }
    return 0;
}
