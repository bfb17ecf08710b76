// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "tools/png_io.hpp"

#include "files/quoted_text.hpp"
#include "png/picture_png.hpp"
#include "png/png_writer.hpp"

#include <png.h>

#include <cstring>

namespace tools {

namespace {

// Releases libpng's decoder state on every way out of a read.
struct ImageGuard {
    // A reference, so the image has to be declared before the guard and outlive it.
    png_image& image;
    // Also runs when an InputError is thrown. If libpng has already released its state, the call
    // finds nothing left to free.
    ~ImageGuard() { png_image_free(&image); }
};

std::string size_text(long width, long height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace

dataset::RgbImage decode_png(std::span<const uint8_t> png, const std::string& name,
                             std::optional<ImageSize> required) {
    png_image image;
    // libpng expects the structure zeroed, with only the version set, before a read begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ImageGuard guard{image};
    // The empty test comes first, so libpng is not called for an empty file. Its message is then
    // unset, which is why the text below has its own wording for that case.
    if (png.empty() || !png_image_begin_read_from_memory(&image, png.data(), png.size())) {
        throw errors::InputError(
            files::quoted_text(name) + ": not a PNG picture" +
            (png.empty() ? std::string(" (empty file)") : std::string(": ") + image.message));
    }
    const long width = image.width;
    const long height = image.height;
    // Tested before the pixel limit, so a picture of the wrong size is reported against the size
    // it should have.
    if (required && (width != required->width || height != required->height)) {
        throw errors::InputError(files::quoted_text(name) + ": the picture is " +
                                 size_text(width, height) + ", " + required->what + " is " +
                                 size_text(required->width, required->height));
    }
    if (width * height > MAX_PICTURE_PIXELS) {
        throw errors::InputError(files::quoted_text(name) + ": the picture is " +
                                 size_text(width, height) + ", more than " +
                                 std::to_string(MAX_PICTURE_PIXELS) + " pixels");
    }
    // Has to be set before the buffer is sized, because PNG_IMAGE_SIZE depends on the format: at
    // three bytes a pixel, 320 x 200 needs 192000 bytes.
    image.format = PNG_FORMAT_RGB;
    dataset::RgbImage result;
    result.width = static_cast<int>(image.width);
    result.height = static_cast<int>(image.height);
    result.rgb.resize(PNG_IMAGE_SIZE(image));
    const png_color black{0, 0, 0};
    // The output has no alpha, so libpng needs a background colour; without one it would compose
    // onto what the buffer holds. A row stride of 0 means rows packed without gaps, and an RGB
    // read needs no colour map.
    if (!png_image_finish_read(&image, &black, result.rgb.data(), 0, nullptr)) {
        throw errors::InputError(files::quoted_text(name) +
                                 ": cannot decode the PNG picture: " + image.message);
    }
    return result;
}

// The path doubles as the name in decode_png's error messages.
dataset::RgbImage read_png(const std::filesystem::path& path, std::optional<ImageSize> required) {
    return decode_png(files::read_file(path), path.string(), required);
}

// Takes the indices row by row from the top left, width of them to a row.
files::Bytes encode_indexed_png(int width, int height, std::span<const uint8_t> indices) {
    return png::encode_png({width, height, indices, png::default_palette_colours()});
}

files::Bytes encode_picture_png(const pc::Picture& picture) {
    return png::encode_png(png::picture_image(picture));
}

}  // namespace tools
