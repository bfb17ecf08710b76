// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// A scroll text from a file: its bytes replace the built-in text. The file
// is judged by the one rule for texts (formats/scroll_text_format.hpp) from
// its start, read with a bound, so that a huge file or an endless device is
// refused without being read whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace run {

// What scroll text file `path` holds: the text, NUL-terminated (a trailing
// NUL in the file is dropped first), or, when the demo cannot show it, why
// not, in words that follow the file's name. Throws errors::InputError
// naming the file when it cannot be read.
struct ScrollTextFile {
    std::vector<uint8_t> text;
    std::optional<std::string> refusal;
};
ScrollTextFile read_scroll_text_file(const std::filesystem::path& path);

// The text of read_scroll_text_file; throws errors::InputError naming the
// file and the reason when it cannot be read or the demo cannot show it.
std::vector<uint8_t> load_scroll_text_file(const std::filesystem::path& path);

}  // namespace run
