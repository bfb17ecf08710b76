// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// What the demo runs on for what a viewer made (a share link, the page's
// editor): the data set with their letters and logo in place of the
// built-in ones, the text as the demo reads it, and the keys that take the
// demo from its start speed to theirs. The page and zeptool both run this,
// so that a link shows the same frames in both.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/read_file.hpp"
#include "formats/data_files.hpp"
#include "maker/share_link.hpp"

namespace maker {

// The demo's bytes of a typed (UTF-8) text, as it is shown while it is
// typed: the restart z is implied at the end of a text that does not end
// with one (the text exactly as typed, trailing spaces and all, then z).
// Without the NUL.
std::vector<uint8_t> shown_text_bytes(std::string_view typed);

// The key script ("FRAME:KEY,...", as `zeptool record --keys` takes it) that
// takes the demo from its start speed to `speed`, one key a frame (the demo
// reads one key each frame).
std::string speed_key_script(int speed);

struct LinkShow {
    std::array<files::Bytes, formats::DATA_FILE_NAMES.size()> data;  // ZEP.QX1 .. ZEP.QX6
    std::vector<uint8_t> text;  // NUL-terminated; empty: the built-in text
    std::string keys;
};

// `builtin`: ZEP.QX1 .. ZEP.QX6 of the built-in set. Throws errors::InputError
// (one line, "the link ...") when the link's text or letters cannot be shown.
LinkShow link_show(const ShareLink& link, std::span<const files::Bytes> builtin);

}  // namespace maker
