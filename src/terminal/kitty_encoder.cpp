// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "terminal/kitty_encoder.hpp"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string_view>

#include "terminal/base64.hpp"

namespace terminal {

namespace {

// The protocol carries at most this many base64 bytes in one command.
constexpr size_t CHUNK_BYTES = 4096;
// Changed rows this close together are sent as one rectangle: each edit's
// command costs about as much as this many unchanged rows compressed.
constexpr int MERGE_GAP_ROWS = 6;
// zlib's default level: about 40 % fewer bytes than its fastest on these
// pictures, at a millisecond or two a frame.
constexpr int COMPRESSION_LEVEL = Z_DEFAULT_COMPRESSION;

void append_number(std::string& out, int value) {
    char digits[12];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

void append_key(std::string& out, std::string_view key, int value) {
    out += key;
    out += '=';
    append_number(out, value);
    out += ',';
}

}  // namespace

void KittyEncoder::fit(int columns, int rows, CellSize cell) {
    cells_ = place_in_cells(columns, rows, cell);
    const int width_px = cells_.columns * cell.width_px;
    factor_ = std::clamp(width_px / pc::SCREEN_WIDTH, 1, MAX_FACTOR);
    repaint_ = true;
}

void KittyEncoder::send(const pc::Picture& picture, const Rect& rect, bool whole,
                        std::string& out) {
    const int width = (rect.right - rect.left) * factor_;
    const int height = (rect.bottom - rect.top) * factor_;
    rgb_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    uint8_t* pixel = rgb_.data();
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = picture.data() + (rect.top + y / factor_) * pc::SCREEN_WIDTH;
        for (int x = 0; x < width; ++x) {
            const pc::Rgb& colour = pc::DEFAULT_PALETTE[row[rect.left + x / factor_] & 0x0F];
            *pixel++ = colour.r;
            *pixel++ = colour.g;
            *pixel++ = colour.b;
        }
    }
    uLongf size = compressBound(static_cast<uLong>(rgb_.size()));
    compressed_.resize(size);
    if (compress2(compressed_.data(), &size, rgb_.data(), static_cast<uLong>(rgb_.size()),
                  COMPRESSION_LEVEL) != Z_OK) {
        throw std::runtime_error("cannot compress the picture for the terminal");
    }
    payload_.clear();
    append_base64(std::span(compressed_.data(), size), payload_);

    if (whole) {
        // Transmit and place over the cell rectangle, replacing the image
        // and its placement (p); the cursor stays (C=1), no answers (q=2).
        out += "\x1b[";
        append_number(out, cells_.top + 1);
        out += ';';
        append_number(out, cells_.left + 1);
        out += "H\x1b_Ga=T,p=1,";
        append_key(out, "c", cells_.columns);
        append_key(out, "r", cells_.rows);
        out += "C=1,";
    } else {
        // Replace part of the image's data (its first frame) in place.
        out += "\x1b_Ga=f,r=1,X=1,";
        append_key(out, "x", rect.left * factor_);
        append_key(out, "y", rect.top * factor_);
    }
    append_key(out, "i", IMAGE_ID);
    append_key(out, "s", width);
    append_key(out, "v", height);
    out += "f=24,o=z,q=2";
    for (size_t start = 0; start < payload_.size() || start == 0; start += CHUNK_BYTES) {
        const bool last = start + CHUNK_BYTES >= payload_.size();
        if (start > 0) out += "\x1b_G";
        out += last ? (start > 0 ? "m=0;" : ",m=0;") : (start > 0 ? "m=1;" : ",m=1;");
        out.append(payload_, start, CHUNK_BYTES);
        out += "\x1b\\";
    }
}

void KittyEncoder::render(const pc::Picture& picture, std::string& out) {
    const Rect all{0, 0, pc::SCREEN_WIDTH, pc::SCREEN_HEIGHT};
    if (repaint_) {
        out += "\x1b[0m\x1b[2J";
        send(picture, all, true, out);
        previous_ = picture;
        repaint_ = false;
        return;
    }
    // Per row the columns from the first to the last changed pixel; rows
    // close together make one rectangle.
    std::vector<Rect> rects;
    for (int y = 0; y < pc::SCREEN_HEIGHT; ++y) {
        const uint8_t* now = picture.data() + y * pc::SCREEN_WIDTH;
        const uint8_t* before = previous_.data() + y * pc::SCREEN_WIDTH;
        int first = 0;
        while (first < pc::SCREEN_WIDTH && now[first] == before[first]) ++first;
        if (first == pc::SCREEN_WIDTH) continue;
        int last = pc::SCREEN_WIDTH - 1;
        while (now[last] == before[last]) --last;
        if (!rects.empty() && y - rects.back().bottom < MERGE_GAP_ROWS) {
            Rect& rect = rects.back();
            rect.left = std::min(rect.left, first);
            rect.right = std::max(rect.right, last + 1);
            rect.bottom = y + 1;
        } else {
            rects.push_back({first, y, last + 1, y + 1});
        }
    }
    previous_ = picture;
    if (rects.empty()) return;
    // Many scattered changes (stars all over) cost more as edits than the
    // whole picture once more: the fewer bytes go.
    edits_.clear();
    for (const Rect& rect : rects) send(picture, rect, false, edits_);
    whole_.clear();
    if (rects.size() > 1) send(picture, all, true, whole_);
    out += whole_.empty() || edits_.size() <= whole_.size() ? edits_ : whole_;
}

std::string KittyEncoder::farewell() const {
    std::string out = "\x1b_Ga=d,d=I,";
    append_key(out, "i", IMAGE_ID);
    out += "q=2\x1b\\";
    return out;
}

}  // namespace terminal
