// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The module's entry points for the visitor's own font and logo: a font
// source compiled and a logo picture encoded into data files, by the data
// tools' own code.
#include <emscripten.h>

#include <exception>
#include <stdexcept>
#include <string>

#include "dataset/font_source.hpp"
#include "dataset/logo_codec.hpp"
#include "dataset/palette_picture.hpp"
#include "files/read_file.hpp"
#include "pc/screen_picture.hpp"
#include "web/browser/module_calls.hpp"

extern "C" {

// Compiles a font source (the UTF-8 text of a .zft, as `zeptool font build`
// reads it; `name` names it in messages) into a font file at `path`. Returns
// 0, or -1 when the source is refused (zep_web_error gives the line and why).
EMSCRIPTEN_KEEPALIVE int zep_web_build_font(const char* source, const char* name,
                                            const char* path) {
    try {
        const files::Bytes bytes =
            dataset::font_file_bytes(dataset::parse_font_source(source, name));
        return web::write_bytes(path, bytes) ? 0 : -1;
    } catch (const std::exception& error) {
        web::refuse(error);
        return -1;
    }
}

// Encodes a logo frame, as `zeptool logo encode` does, from the picture the
// page decoded from the viewer's `name`: `width` x `height` 8-bit RGB in the
// file `rgb_path`. `nearest` 1 maps colours outside the palette to the
// closest. Writes the logo file at `path`; returns 0, or -1 when the picture
// is refused (zep_web_error says why, naming the first wrong pixel).
EMSCRIPTEN_KEEPALIVE int zep_web_encode_logo(const char* rgb_path, int width, int height,
                                             const char* name, int nearest, const char* path) {
    try {
        dataset::RgbImage image{width, height, files::read_file(rgb_path)};
        if (width <= 0 || height <= 0 ||
            image.rgb.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
            throw std::invalid_argument(std::string(name) + ": the picture's pixels are not whole");
        }
        const pc::Picture picture = dataset::picture_from_image(image, nearest != 0, name);
        return web::write_bytes(path, dataset::encode_logo(dataset::planes_from_picture(picture)))
                   ? 0
                   : -1;
    } catch (const std::exception& error) {
        web::refuse(error);
        return -1;
    }
}

}  // extern "C"
