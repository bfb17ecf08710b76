// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "tools/scroll_text_listing.hpp"

#include <array>
#include <cstdio>
#include <string_view>

#include "dataset/font_source.hpp"
#include "dataset/glyph_names.hpp"

namespace tools {

namespace {

// Characters of text on one line of the listing before it wraps.
constexpr size_t LINE_CHARACTERS = 64;

struct Command {
    uint8_t letter;
    std::string_view meaning;
    bool ends_line;  // the row is cleared or the text restarts: a natural break
};

constexpr std::array<Command, 7> COMMANDS{{
    {'a', "pause", false},
    {'b', "wave down", false},
    {'c', "wave up", false},
    {'d', "fly off", true},
    {'f', "flat wave", false},
    {'g', "full wave", false},
    {'z', "restart", true},
}};

// The pointer leads into the constant table, so it stays valid for good; null means the byte is
// text and not a command.
const Command* command_for(uint8_t byte) {
    for (const auto& command : COMMANDS) {
        if (command.letter == byte) return &command;
    }
    return nullptr;
}

// Builds the listing one line at a time: byte() takes the bytes in order of position, end_line()
// moves the finished line into text_, and finish() comes last, once, because it moves text_ out.
class Listing {
  public:
    void byte(size_t position, uint8_t value) {
        // Both tests are needed, since commands do not raise line_characters_. With a command at
        // 10 and a letter at 11 the count is still 0, but line_ is not empty, so the line keeps 10
        // as its start.
        if (line_characters_ == 0 && line_.empty()) line_start_ = position;
        if (const Command* command = command_for(value)) {
            line_ += "{" + std::to_string(position) + ":" + static_cast<char>(command->letter) +
                     " " + std::string(command->meaning) + "}";
            if (command->ends_line) end_line();
            return;
        }
        // An opening brace or a bar in the text goes out as \x7B or \x7C, because the listing uses
        // these two as its own marks.
        if (const auto shown = dataset::text_byte_as_utf8(value);
            shown && value != '{' && value != '|') {
            line_ += *shown;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", value);
            line_ += escaped;
        }
        // An escape counts as one character though it prints four, so a line can be wider than 64
        // columns.
        if (++line_characters_ >= LINE_CHARACTERS) end_line();
    }

    std::string finish() {
        // When the last byte has just ended a line, line_ is empty and no blank row is added.
        if (!line_.empty()) end_line();
        return std::move(text_);
    }

  private:
    void end_line() {
        char head[16];
        std::snprintf(head, sizeof head, "%5zu |", line_start_);
        text_ += head + line_ + "|\n";
        line_.clear();
        line_characters_ = 0;
    }

    std::string text_;
    std::string line_;
    size_t line_start_ = 0;
    size_t line_characters_ = 0;
};

}  // namespace

std::string format_scroll_text(std::span<const uint8_t> text) {
    // Stops at the first NUL or at the end of the span, so text without a NUL is not read past its
    // end.
    size_t length = 0;
    while (length < text.size() && text[length] != 0) ++length;
    std::string listing = "The scroll text: " + std::to_string(length) +
                          " bytes. Each line starts with the position of its first byte; the "
                          "text stands between bars,\ncommand letters as {position:letter "
                          "meaning}, other bytes outside printable ASCII as \\xNN.\n";
    Listing lines;
    for (size_t position = 0; position < length; ++position) lines.byte(position, text[position]);
    return listing + lines.finish();
}

}  // namespace tools
