// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "run/scroll_text_file.hpp"

#include <span>
#include <utility>

#include "errors/errors.hpp"
#include "files/quoted_text.hpp"
#include "files/read_file.hpp"
#include "formats/scroll_text_format.hpp"

namespace run {

ScrollTextFile read_scroll_text_file(const std::filesystem::path& path) {
    const std::vector<uint8_t> file = files::read_file_start(path, formats::TEXT_FILE_READ_BYTES);
    const std::span<const uint8_t> text = formats::text_of_file(file);
    ScrollTextFile read{{}, formats::text_refusal(text)};
    // A refused text stays empty, so callers must look at refusal first.
    if (!read.refusal) {
        read.text.assign(text.begin(), text.end());
        // The end mark goes on after the judging, which saw the text without it.
        read.text.push_back(formats::TEXT_END);
    }
    return read;
}

std::vector<uint8_t> load_scroll_text_file(const std::filesystem::path& path) {
    ScrollTextFile read = read_scroll_text_file(path);
    if (read.refusal) {
        throw errors::InputError(files::quoted_text(path.string()) + ": " + *read.refusal);
    }
    // A member of a local is not moved on return by itself; without std::move the whole text would
    // be copied.
    return std::move(read.text);
}

}  // namespace run
