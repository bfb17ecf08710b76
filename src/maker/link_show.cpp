// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "maker/link_show.hpp"

#include "dataset/logo_codec.hpp"
#include "dataset/palette_picture.hpp"
#include "dataset/scroll_text_check.hpp"
#include "demo/driver/driver.hpp"
#include "errors/errors.hpp"
#include "formats/scroll_text_format.hpp"
#include "maker/font_letters.hpp"
#include "maker/logo_word.hpp"

namespace maker {

namespace {

// Positions in LinkShow::data and in the built-in set, which share one order. The logo's frames
// take consecutive places from FIRST_LOGO_FILE on.
constexpr size_t FONT_FILE = 0;
constexpr size_t FIRST_LOGO_FILE = 2;

}  // namespace

std::vector<uint8_t> shown_text_bytes(std::string_view typed) {
    std::vector<uint8_t> bytes = dataset::scroll_text_from_utf8(typed).bytes;
    // The empty test must come first, since back() on an empty vector is undefined. An empty text
    // thus becomes a lone restart.
    if (bytes.empty() || bytes.back() != formats::TEXT_RESTART)
        bytes.push_back(formats::TEXT_RESTART);
    return bytes;
}

std::string speed_key_script(int speed) {
    // Three steps up give "0:+,1:+,2:+", two steps down give "0:-,1:-", and the start speed itself
    // gives an empty script.
    const int steps = speed - demo::START_SCROLL_SPEED;
    const char* key = steps > 0 ? "+" : "-";
    std::string script;
    for (int frame = 0; frame < (steps < 0 ? -steps : steps); ++frame) {
        script += (script.empty() ? "" : ",") + std::to_string(frame) + ":" + key;
    }
    return script;
}

LinkShow link_show(const ShareLink& link, std::span<const files::Bytes> builtin) {
    LinkShow show;
    // The set starts as a full copy, so whatever the link leaves out stays built-in. `builtin`
    // must hold at least as many files as show.data, as the copy does not check.
    std::copy(builtin.begin(), builtin.begin() + static_cast<std::ptrdiff_t>(show.data.size()),
              show.data.begin());
    if (link.text) {
        show.text = shown_text_bytes(*link.text);
        // The check sees the text with its restart but before the terminator, which is added only
        // once the text is accepted. Without a text in the link, show.text stays empty.
        if (const auto refusal = formats::text_refusal(show.text)) {
            throw errors::InputError("the link's text cannot be shown: " + *refusal);
        }
        show.text.push_back(formats::TEXT_END);
    }
    if (!link.letters.empty()) {
        show.data[FONT_FILE] = font_with_letters(builtin[FONT_FILE], link.letters);
    }
    if (link.logo_word) {
        const auto frames = logo_frames(*link.logo_word);
        for (size_t frame = 0; frame < frames.size(); ++frame) {
            // Each frame replaces one file: frame 0 goes to index 2, frame 1 to index 3.
            show.data[FIRST_LOGO_FILE + frame] =
                dataset::encode_logo(dataset::planes_from_picture(frames[frame]));
        }
    }
    show.keys = speed_key_script(link.speed);
    return show;
}

}  // namespace maker
