// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "terminal/iterm_encoder.hpp"

#include <charconv>

#include "png/picture_png.hpp"
#include "png/png_writer.hpp"
#include "terminal/base64.hpp"

namespace terminal {

namespace {

void append_number(std::string& out, size_t value) {
    // A 64-bit value has at most 20 digits, so the conversion cannot run out of room and its error
    // code goes unread.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

}  // namespace

void ItermEncoder::fit(int columns, int rows, CellSize cell) {
    // The last row stays free: an image that reaches it scrolls the screen.
    cells_ = place_in_cells(columns, std::max(rows - 1, 1), cell);
    // The cells may have moved under an unchanged picture, so the next render must get past its
    // equality test.
    repaint_ = true;
}

void ItermEncoder::render(const pc::Picture& picture, std::string& out) {
    if (!repaint_ && picture == previous_) return;
    // Clearing is kept for repaints; otherwise the new image covers the same cells as the last.
    if (repaint_) append_clear(out, area_);
    repaint_ = false;
    previous_ = picture;
    const files::Bytes encoded = png::encode_png(png::picture_image(picture));
    append_cursor(out, area_, cells_.top, cells_.left);
    out += "\x1b]1337;File=inline=1;size=";
    // This counts the PNG's bytes before base64 lengthens them.
    append_number(out, encoded.size());
    out += ";width=";
    append_number(out, static_cast<size_t>(cells_.columns));
    out += ";height=";
    append_number(out, static_cast<size_t>(cells_.rows));
    out += ";preserveAspectRatio=0:";
    append_base64(std::span(encoded.data(), encoded.size()), out);
    // BEL ends the OSC sequence; without it the terminal would take later output as payload.
    out += '\a';
}

}  // namespace terminal
