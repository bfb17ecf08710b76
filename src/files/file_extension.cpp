// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "files/file_extension.hpp"

#include <algorithm>
#include <cctype>

namespace files {

// Takes the extension with its dot and lowers it byte by byte; the unsigned char parameter keeps
// std::tolower defined for bytes above 0x7F.
std::string lowercase_extension(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

}  // namespace files
