// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "run/scroll_text_file.hpp"

#include "errors/errors.hpp"
#include "files/quoted_text.hpp"
#include "files/read_file.hpp"
#include "formats/scroll_text_format.hpp"

namespace run {

std::vector<uint8_t> load_scroll_text_file(const std::filesystem::path& path) {
    std::vector<uint8_t> text = files::read_file(path, {formats::MAX_TEXT_BYTES, "a scroll text"});
    if (!text.empty() && text.back() == formats::TEXT_END) text.pop_back();
    if (!formats::ends_with_restart(text)) {
        throw errors::InputError("text file " + files::quoted_text(path.string()) +
                                 " must end with the letter z, which restarts the text");
    }
    text.push_back(formats::TEXT_END);
    return text;
}

}  // namespace run
