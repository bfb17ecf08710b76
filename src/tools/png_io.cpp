#include "tools/png_io.hpp"

#include "files/quoted_text.hpp"
#include "png/picture_png.hpp"
#include "png/png_writer.hpp"

#include <png.h>

#include <cstdio>
#include <cstring>

namespace tools {

namespace {

// Releases libpng's decoder state on every way out of a read.
struct ImageGuard {
    png_image& image;
    ~ImageGuard() { png_image_free(&image); }
};

std::string size_text(long width, long height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

std::string colour_text(uint8_t r, uint8_t g, uint8_t b) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", r, g, b);
    return text;
}

}  // namespace

RgbImage decode_png(std::span<const uint8_t> png, const std::string& name,
                    std::optional<ImageSize> required) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ImageGuard guard{image};
    if (png.empty() || !png_image_begin_read_from_memory(&image, png.data(), png.size())) {
        throw errors::InputError(
            files::quoted_text(name) + ": not a PNG picture" +
            (png.empty() ? std::string(" (empty file)") : std::string(": ") + image.message));
    }
    const long width = image.width;
    const long height = image.height;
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
    image.format = PNG_FORMAT_RGB;
    RgbImage result;
    result.width = static_cast<int>(image.width);
    result.height = static_cast<int>(image.height);
    result.rgb.resize(PNG_IMAGE_SIZE(image));
    const png_color black{0, 0, 0};
    if (!png_image_finish_read(&image, &black, result.rgb.data(), 0, nullptr)) {
        throw errors::InputError(files::quoted_text(name) +
                                 ": cannot decode the PNG picture: " + image.message);
    }
    return result;
}

RgbImage read_png(const std::filesystem::path& path, std::optional<ImageSize> required) {
    return decode_png(files::read_file(path), path.string(), required);
}

uint8_t nearest_palette_index(uint8_t r, uint8_t g, uint8_t b) {
    uint8_t best = 0;
    int best_distance = -1;
    for (size_t index = 0; index < pc::DEFAULT_PALETTE.size(); ++index) {
        const auto& colour = pc::DEFAULT_PALETTE[index];
        const int dr = int{r} - colour.r;
        const int dg = int{g} - colour.g;
        const int db = int{b} - colour.b;
        const int distance = dr * dr + dg * dg + db * db;
        if (best_distance < 0 || distance < best_distance) {
            best = static_cast<uint8_t>(index);
            best_distance = distance;
        }
    }
    return best;
}

pc::Picture picture_from_image(const RgbImage& image, bool nearest, const std::string& name) {
    if (image.width != pc::SCREEN_WIDTH || image.height != pc::SCREEN_HEIGHT) {
        throw errors::InputError(files::quoted_text(name) + ": the picture is " +
                                 std::to_string(image.width) + "x" + std::to_string(image.height) +
                                 ", a logo frame is " + std::to_string(pc::SCREEN_WIDTH) + "x" +
                                 std::to_string(pc::SCREEN_HEIGHT));
    }
    pc::Picture picture{};
    for (size_t pixel = 0; pixel < picture.size(); ++pixel) {
        const uint8_t r = image.rgb[3 * pixel];
        const uint8_t g = image.rgb[3 * pixel + 1];
        const uint8_t b = image.rgb[3 * pixel + 2];
        const uint8_t index = nearest_palette_index(r, g, b);
        const auto& entry = pc::DEFAULT_PALETTE[index];
        if (!nearest && (entry.r != r || entry.g != g || entry.b != b)) {
            throw errors::InputError(files::quoted_text(name) + ": pixel (" +
                                     std::to_string(pixel % pc::SCREEN_WIDTH) + "," +
                                     std::to_string(pixel / pc::SCREEN_WIDTH) +
                                     ") has the colour " + colour_text(r, g, b) +
                                     ", which is not in the 16-colour palette (--nearest maps it)");
        }
        picture[pixel] = index;
    }
    return picture;
}

files::Bytes encode_indexed_png(int width, int height, std::span<const uint8_t> indices) {
    return png::encode_png({width, height, indices, png::default_palette_colours()});
}

files::Bytes encode_picture_png(const pc::Picture& picture) {
    return png::encode_png(png::picture_image(picture));
}

}  // namespace tools
