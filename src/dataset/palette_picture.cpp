// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "dataset/palette_picture.hpp"

#include <cstdio>
#include <optional>

#include "errors/errors.hpp"
#include "files/quoted_text.hpp"

namespace dataset {

namespace {

std::string colour_text(uint8_t r, uint8_t g, uint8_t b) {
    // Seven characters and the NUL need 8 of these 16 bytes.
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", r, g, b);
    return text;
}

}  // namespace

uint8_t nearest_palette_index(uint8_t r, uint8_t g, uint8_t b) {
    uint8_t best = 0;
    // -1 marks that no entry has been compared yet, so the first one is always taken.
    int best_distance = -1;
    for (size_t index = 0; index < pc::DEFAULT_PALETTE.size(); ++index) {
        const auto& colour = pc::DEFAULT_PALETTE[index];
        const int dr = int{r} - colour.r;
        const int dg = int{g} - colour.g;
        const int db = int{b} - colour.b;
        // At most 3 * 255 * 255 = 195075, well within an int.
        const int distance = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lower index when two entries are equally close.
        if (best_distance < 0 || distance < best_distance) {
            best = static_cast<uint8_t>(index);
            best_distance = distance;
        }
    }
    return best;
}

// The pixel data must hold three bytes for each of the 64000 pixels; only the width and height are
// compared here.
pc::Picture picture_from_image(const RgbImage& image, bool nearest, const std::string& name) {
    if (image.width != pc::SCREEN_WIDTH || image.height != pc::SCREEN_HEIGHT) {
        throw errors::InputError(files::quoted_text(name) + ": the picture is " +
                                 std::to_string(image.width) + "x" + std::to_string(image.height) +
                                 ", a logo frame is " + std::to_string(pc::SCREEN_WIDTH) + "x" +
                                 std::to_string(pc::SCREEN_HEIGHT));
    }
    pc::Picture picture{};
    // A logo's colours come in long runs: a pixel of the colour before it
    // takes its index (and has passed its check) at once. This is most of
    // the start-up of a command that builds the default data set.
    std::optional<pc::Rgb> previous;
    // Read only once `previous` holds a colour, so this starting value never reaches the picture.
    uint8_t previous_index = 0;
    for (size_t pixel = 0; pixel < picture.size(); ++pixel) {
        const uint8_t r = image.rgb[3 * pixel];
        const uint8_t g = image.rgb[3 * pixel + 1];
        const uint8_t b = image.rgb[3 * pixel + 2];
        if (previous && previous->r == r && previous->g == g && previous->b == b) {
            picture[pixel] = previous_index;
            continue;
        }
        // Serves both modes: a colour in the palette has distance 0 to its entry, so the nearest
        // entry differs from the pixel only if the palette lacks that colour.
        const uint8_t index = nearest_palette_index(r, g, b);
        const auto& entry = pc::DEFAULT_PALETTE[index];
        if (!nearest && (entry.r != r || entry.g != g || entry.b != b)) {
            // The position follows from the row order: pixel 645 is (5,2).
            throw errors::InputError(files::quoted_text(name) + ": pixel (" +
                                     std::to_string(pixel % pc::SCREEN_WIDTH) + "," +
                                     std::to_string(pixel / pc::SCREEN_WIDTH) +
                                     ") has the colour " + colour_text(r, g, b) +
                                     ", which is not in the 16-colour palette (--nearest maps it)");
        }
        picture[pixel] = index;
        // Set only after the check above, so a repeated colour can skip it. The colour kept is the
        // image's own, not the palette entry's, or runs of a mapped colour would miss the
        // shortcut.
        previous = pc::Rgb{r, g, b};
        previous_index = index;
    }
    return picture;
}

}  // namespace dataset
