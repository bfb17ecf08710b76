// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "run/key_script.hpp"

#include <algorithm>
#include <cctype>
#include <string>

#include "errors/errors.hpp"
#include "files/quoted_text.hpp"
#include "pc/keyboard.hpp"

namespace run {

namespace {

uint16_t key_word_for_name(std::string_view name) {
    if (name == "+") return pc::KEY_PLUS;
    if (name == "-") return pc::KEY_MINUS;
    // Esc matches in any case. tolower is undefined for most negative values, so each char goes
    // through unsigned char first.
    if (name.size() == 3 && std::tolower(static_cast<unsigned char>(name[0])) == 'e' &&
        std::tolower(static_cast<unsigned char>(name[1])) == 's' &&
        std::tolower(static_cast<unsigned char>(name[2])) == 'c') {
        return pc::KEY_ESC;
    }
    // Space to tilde; control characters, DEL and bytes outside ASCII fall through to the error.
    if (name.size() == 1 && name[0] >= 0x20 && name[0] <= 0x7E) {
        return pc::key_word_for_char(name[0]);
    }
    throw errors::InputError("unknown key '" + files::quoted_text(name) +
                             "' (use +, -, esc or one printable character)");
}

}  // namespace

std::vector<ScriptedKey> parse_key_script(std::string_view script) {
    std::vector<ScriptedKey> keys;
    size_t at = 0;
    while (at < script.size()) {
        // A missing colon may be hidden by a later entry's: in 5,6:+ the frame text becomes 5,6
        // and fails the digit test below.
        const size_t colon = script.find(':', at);
        if (colon == std::string_view::npos) {
            throw errors::InputError("key entry '" + files::quoted_text(script.substr(at)) +
                                     "' is not FRAME:KEY");
        }
        const std::string_view frame_text = script.substr(at, colon - at);
        // Nine digits at most keep the value at or below 999999999, which fits a 32-bit int, so
        // stoi cannot overflow; signs and spaces are refused too.
        if (frame_text.empty() || frame_text.size() > 9 ||
            !std::all_of(frame_text.begin(), frame_text.end(),
                         [](char c) { return c >= '0' && c <= '9'; })) {
            throw errors::InputError("key entry frame '" + files::quoted_text(frame_text) +
                                     "' is not a frame number");
        }
        const int frame = std::stoi(std::string(frame_text));
        // The key is one character (which may itself be ',' or ':'), or "esc".
        const size_t key_start = colon + 1;
        if (key_start >= script.size()) {
            throw errors::InputError("key entry '" + files::quoted_text(script.substr(at)) +
                                     "' has no key");
        }
        size_t key_end = key_start + 1;
        // The search starts one past the key's first character so that a comma can be the key:
        // 3:,,4:+ gives a comma at frame 3, then a plus at frame 4.
        const size_t comma = script.find(',', key_start + 1);
        const size_t entry_end = comma == std::string_view::npos ? script.size() : comma;
        if (entry_end - key_start > 1) key_end = entry_end;
        keys.push_back({frame, key_word_for_name(script.substr(key_start, key_end - key_start))});
        if (key_end < script.size() && script[key_end] != ',') {
            throw errors::InputError("key entry '" + files::quoted_text(script.substr(at)) +
                                     "' is not FRAME:KEY");
        }
        // Steps over the comma. At the end of the script this lands past its size and ends the
        // loop; a trailing comma ends it too, without error.
        at = key_end + 1;
    }
    return keys;
}

}  // namespace run
