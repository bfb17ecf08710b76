// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "terminal/kitty_encoder.hpp"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <span>
#include <stdexcept>
#include <string_view>

#include "terminal/base64.hpp"

namespace terminal {

namespace {

// Changed rows this close together are sent as one rectangle: each edit's
// command costs about as much as this many unchanged rows compressed.
constexpr int MERGE_GAP_ROWS = 6;
// zlib's fastest level: on these pictures (long runs of black) it takes
// about a third of the default level's time for a few per cent more bytes.
constexpr int COMPRESSION_LEVEL = Z_BEST_SPEED;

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

// One zlib stream kept for every payload, so that no payload pays for the
// stream's setting up (its tables are several hundred kilobytes).
class KittyEncoder::Deflater {
  public:
    Deflater() {
        if (deflateInit(&stream_, COMPRESSION_LEVEL) != Z_OK) {
            throw std::runtime_error("cannot compress the picture for the terminal");
        }
    }
    ~Deflater() { deflateEnd(&stream_); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // `in` compressed whole into `out`.
    void compress(std::span<const uint8_t> in, std::vector<uint8_t>& out) {
        deflateReset(&stream_);
        out.resize(deflateBound(&stream_, static_cast<uLong>(in.size())));
        stream_.next_in = const_cast<Bytef*>(in.data());
        stream_.avail_in = static_cast<uInt>(in.size());
        stream_.next_out = out.data();
        stream_.avail_out = static_cast<uInt>(out.size());
        if (deflate(&stream_, Z_FINISH) != Z_STREAM_END) {
            throw std::runtime_error("cannot compress the picture for the terminal");
        }
        out.resize(out.size() - stream_.avail_out);
    }

  private:
    z_stream stream_{};
};

KittyEncoder::KittyEncoder() : deflater_(std::make_unique<Deflater>()) {}

KittyEncoder::~KittyEncoder() = default;

void KittyEncoder::fit(int columns, int rows, CellSize cell) {
    cells_ = place_in_cells(columns, rows, cell);
    repaint_ = true;
}

void KittyEncoder::send(const pc::Picture& picture, const Rect& rect, bool whole,
                        std::string& out) {
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    rgb_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    uint8_t* pixel = rgb_.data();
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = picture.data() + (rect.top + y) * pc::SCREEN_WIDTH + rect.left;
        for (int x = 0; x < width; ++x) {
            const pc::Rgb& colour = pc::DEFAULT_PALETTE[row[x] & 0x0F];
            *pixel++ = colour.r;
            *pixel++ = colour.g;
            *pixel++ = colour.b;
        }
    }
    // Compressed where that takes fewer bytes (a small edit of scattered
    // pixels may not).
    deflater_->compress(rgb_, compressed_);
    const bool compressed = compressed_.size() < rgb_.size();
    payload_.clear();
    append_base64(
        compressed ? std::span<const uint8_t>(compressed_) : std::span<const uint8_t>(rgb_),
        payload_);

    keys_.clear();
    if (whole) {
        // Transmit and place over the cell rectangle, replacing the image
        // and its placement (p); the cursor stays (C=1), no answers (q=2).
        append_cursor(out, area_, cells_.top, cells_.left);
        keys_ += "a=T,p=1,";
        append_key(keys_, "c", cells_.columns);
        append_key(keys_, "r", cells_.rows);
        keys_ += "C=1,";
    } else {
        // Replace part of the image's data (its first frame) in place.
        keys_ += "a=f,r=1,X=1,";
        append_key(keys_, "x", rect.left);
        append_key(keys_, "y", rect.top);
    }
    append_key(keys_, "i", IMAGE_ID);
    append_key(keys_, "s", width);
    append_key(keys_, "v", height);
    keys_ += compressed ? "f=24,o=z,q=2," : "f=24,q=2,";
    for (size_t start = 0; start < payload_.size() || start == 0; start += CHUNK_BYTES) {
        out += "\x1b_G";
        // A transmission's follow-on chunks carry only m (and q); an
        // edit's carry all its keys.
        if (start == 0 || !whole) {
            out += keys_;
        } else {
            out += "q=2,";
        }
        out += start + CHUNK_BYTES >= payload_.size() ? "m=0;" : "m=1;";
        out.append(payload_, start, CHUNK_BYTES);
        out += "\x1b\\";
    }
}

void KittyEncoder::render(const pc::Picture& picture, std::string& out) {
    const Rect all{0, 0, pc::SCREEN_WIDTH, pc::SCREEN_HEIGHT};
    const auto send_whole = [&] {
        const size_t before = out.size();
        send(picture, all, true, out);
        whole_bytes_ = out.size() - before;
    };
    if (repaint_) {
        append_clear(out, area_);
        send_whole();
        previous_ = picture;
        repaint_ = false;
        return;
    }
    // Per row the columns from the first to the last changed pixel; rows
    // close together make one rectangle.
    rects_.clear();
    for (int y = 0; y < pc::SCREEN_HEIGHT; ++y) {
        const uint8_t* now = picture.data() + y * pc::SCREEN_WIDTH;
        const uint8_t* before = previous_.data() + y * pc::SCREEN_WIDTH;
        int first = 0;
        while (first < pc::SCREEN_WIDTH && now[first] == before[first]) ++first;
        if (first == pc::SCREEN_WIDTH) continue;
        int last = pc::SCREEN_WIDTH - 1;
        while (now[last] == before[last]) --last;
        if (!rects_.empty() && y - rects_.back().bottom < MERGE_GAP_ROWS) {
            Rect& rect = rects_.back();
            rect.left = std::min(rect.left, first);
            rect.right = std::max(rect.right, last + 1);
            rect.bottom = y + 1;
        } else {
            rects_.push_back({first, y, last + 1, y + 1});
        }
    }
    previous_ = picture;
    if (rects_.empty()) return;
    // Many scattered changes (stars all over) can cost more as edits than
    // the whole picture once more: then the whole picture goes. Its size is
    // the last whole picture's, which changes little from frame to frame.
    edits_.clear();
    for (const Rect& rect : rects_) {
        send(picture, rect, false, edits_);
        if (edits_.size() > whole_bytes_) break;
    }
    if (edits_.size() > whole_bytes_) {
        send_whole();
    } else {
        out += edits_;
    }
}

std::string KittyEncoder::farewell() const {
    std::string out = "\x1b_Ga=d,d=I,";
    append_key(out, "i", IMAGE_ID);
    out += "q=2\x1b\\";
    return out;
}

std::string KittyEncoder::stats() const {
    std::string out = "cells=";
    append_number(out, cells_.columns);
    out += 'x';
    append_number(out, cells_.rows);
    return out;
}

}  // namespace terminal
