// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Message quoting (files/quoted_text.hpp): any bytes, as a file name or a
// key script a user gives, quoted for a message.
//
// Checked: the quoted text is one safe line; it can be undone, giving back
// the very bytes (so two different texts never read the same in a
// message); quoted text passes one_line (the last guard before a message
// is printed) as it is; one_line of the raw bytes is one safe line too.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/quoted_text.hpp"
#include "target_support.hpp"

namespace {

std::optional<unsigned> hex_value(std::string_view digits) {
    unsigned value = 0;
    for (const char digit : digits) {
        value <<= 4;
        if (digit >= '0' && digit <= '9') {
            value |= static_cast<unsigned>(digit - '0');
        } else if (digit >= 'A' && digit <= 'F') {
            value |= static_cast<unsigned>(digit - 'A' + 10);
        } else {
            return std::nullopt;
        }
    }
    return value;
}

void append_utf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The inverse of quoted_text, written from its description: nothing when an
// escape is not one it makes.
std::optional<std::string> unquoted(std::string_view quoted) {
    std::string out;
    for (size_t at = 0; at < quoted.size(); ++at) {
        if (quoted[at] != '\\') {
            out += quoted[at];
            continue;
        }
        if (++at >= quoted.size()) return std::nullopt;
        switch (quoted[at]) {
            case '\\':
                out += '\\';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'e':
                out += '\x1B';
                break;
            case 'x': {
                const auto value = hex_value(quoted.substr(at + 1, 2));
                if (!value || at + 2 >= quoted.size()) return std::nullopt;
                out += static_cast<char>(*value);
                at += 2;
                break;
            }
            case 'u': {
                const auto value = hex_value(quoted.substr(at + 1, 4));
                if (!value || at + 4 >= quoted.size()) return std::nullopt;
                append_utf8(out, *value);
                at += 4;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::as_text({data, size});
    const std::string quoted = files::quoted_text(text);
    fuzz::require_one_line(quoted);
    const std::optional<std::string> back = unquoted(quoted);
    if (!back) fuzz::finding("the quoted text holds an escape that quoting does not make");
    if (*back != text) fuzz::finding("undoing the quoting does not give the text back");
    if (files::one_line(quoted) != quoted) fuzz::finding("one_line changes quoted text");
    fuzz::require_one_line(files::one_line(text));
    return 0;
}
