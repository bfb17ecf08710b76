// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "tools/font_input.hpp"

#include <filesystem>

#include "dataset/font_source.hpp"
#include "files/file_extension.hpp"
#include "tools/default_data.hpp"

namespace tools {

// Returns a font's compiled bytes, choosing by name: none gives the default font, .zft in either
// case is compiled, and anything else is read as it is.
files::Bytes read_font(const std::string& file) {
    if (file.empty()) return default_font_file();
    const std::filesystem::path path(file);
    if (files::lowercase_extension(path) == ".zft") {
        const files::Bytes source = files::read_file(path);
        return dataset::font_file_bytes(dataset::parse_font_source(
            std::string_view(reinterpret_cast<const char*>(source.data()), source.size()), file));
    }
    // The content is not examined here, so a wrong file shows up only in its user.
    return files::read_file(path);
}

}  // namespace tools
