// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// A file name's extension as the recorders and tools compare it: in lower
// case, so that DEMO.MP4 is a video as demo.mp4 is.
#pragma once

#include <filesystem>
#include <string>

namespace files {

// ".mp4" for "a/Demo.MP4"; "" for a name without an extension.
std::string lowercase_extension(const std::filesystem::path& path);

}  // namespace files
