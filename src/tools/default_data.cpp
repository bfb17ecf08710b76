// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "tools/default_data.hpp"

#include <string>

#include "dataset/font_source.hpp"
#include "dataset/logo_codec.hpp"
#include "dataset/rotation_file.hpp"
#include "formats/data_files.hpp"
#include "tools/png_io.hpp"

namespace tools {

// Turns the embedded font text and logo PNGs into the demo's data files, in memory. The font is
// parsed and compiled; each logo is decoded to a picture, split into planes and encoded. The set
// pairs these bytes with their paths and leaves the writing to the caller.
files::Bytes default_font_file() {
    const auto source = embedded::font_source();
    const std::string_view text(reinterpret_cast<const char*>(source.data()), source.size());
    return dataset::font_file_bytes(
        dataset::parse_font_source(text, std::string(DEFAULT_FONT_SOURCE_NAME)));
}

pc::Picture default_logo_picture(int frame) {
    // The frame is not checked here, so it must be 0 to 3.
    const std::string name(DEFAULT_LOGO_NAMES[static_cast<size_t>(frame)]);
    return dataset::picture_from_image(
        decode_png(embedded::logo_png(frame), name, LOGO_PICTURE_SIZE), false, name);
}

std::vector<files::OutputFile> default_data_set(const std::filesystem::path& directory) {
    std::vector<files::OutputFile> files;
    files.push_back({directory / formats::DATA_FILE_NAMES[0], default_font_file()});
    files.push_back({directory / formats::DATA_FILE_NAMES[1], dataset::rotation_file_bytes()});
    for (int frame = 0; frame < formats::LOGO_FRAMES; ++frame) {
        // Names 0 and 1 are the font and the rotation table, so logo frame 3 takes index 5.
        files.push_back(
            {directory / formats::DATA_FILE_NAMES[static_cast<size_t>(2 + frame)],
             dataset::encode_logo(dataset::planes_from_picture(default_logo_picture(frame)))});
    }
    return files;
}

}  // namespace tools
