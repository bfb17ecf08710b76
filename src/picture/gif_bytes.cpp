// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
#include "picture/gif_bytes.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

namespace picture {

namespace {

constexpr int MAX_CODE = 4096;  // codes are at most 12 bits
constexpr size_t MAX_SUB_BLOCK = 255;
constexpr uint8_t EXTENSION = 0x21;
constexpr uint8_t GRAPHICS_CONTROL = 0xF9;
constexpr uint8_t APPLICATION = 0xFF;
constexpr uint8_t IMAGE = 0x2C;
constexpr uint8_t TRAILER = 0x3B;
constexpr uint8_t GLOBAL_COLOURS = 0x80;
constexpr uint8_t DISPOSE_DO_NOT = 1 << 2;
constexpr uint8_t HAS_TRANSPARENT = 1;
constexpr std::string_view LOOP_APPLICATION = "NETSCAPE2.0";

void append_word(std::vector<uint8_t>& out, int value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8 & 0xFF));
}

// The bits of the codes, least significant first, cut into sub-blocks.
class CodeWriter {
  public:
    void put(int code, int bits) {
        pending_ |= static_cast<uint32_t>(code) << pending_bits_;
        pending_bits_ += bits;
        while (pending_bits_ >= 8) {
            bytes_.push_back(static_cast<uint8_t>(pending_ & 0xFF));
            pending_ >>= 8;
            pending_bits_ -= 8;
        }
    }

    void finish_into(std::vector<uint8_t>& out) {
        if (pending_bits_ > 0) bytes_.push_back(static_cast<uint8_t>(pending_ & 0xFF));
        for (size_t at = 0; at < bytes_.size(); at += MAX_SUB_BLOCK) {
            const size_t length = std::min(MAX_SUB_BLOCK, bytes_.size() - at);
            out.push_back(static_cast<uint8_t>(length));
            out.insert(out.end(), bytes_.begin() + static_cast<ptrdiff_t>(at),
                       bytes_.begin() + static_cast<ptrdiff_t>(at + length));
        }
        out.push_back(0);
    }

  private:
    std::vector<uint8_t> bytes_;
    uint32_t pending_ = 0;
    int pending_bits_ = 0;
};

// The GIF's LZW coding of 4-bit colour indices, as giflib codes them: a new
// code for each string seen, one bit more once the codes reach the width's
// end (checked as each code is written), the table cleared when its next
// code would be the last.
void append_lzw(std::vector<uint8_t>& out, std::span<const uint8_t> indices) {
    constexpr int CLEAR = 1 << GIF_BITS_PER_PIXEL;
    constexpr int END = CLEAR + 1;
    constexpr int FIRST_BITS = GIF_BITS_PER_PIXEL + 1;
    constexpr int LAST_CODE = MAX_CODE - 1;
    // The code of string `prefix` + `index`, at prefix << 4 | index; -1 for none.
    std::vector<int16_t> table(static_cast<size_t>(MAX_CODE) << GIF_BITS_PER_PIXEL, -1);
    CodeWriter codes;
    int bits = FIRST_BITS;
    int next = END + 1;
    const auto put = [&](int code) {
        codes.put(code, bits);
        if (next >= 1 << bits && code <= LAST_CODE) ++bits;
    };
    put(CLEAR);
    if (indices.empty()) {
        put(END);
        codes.finish_into(out);
        return;
    }
    int prefix = indices[0];
    for (size_t i = 1; i < indices.size(); ++i) {
        const size_t key = static_cast<size_t>(prefix) << GIF_BITS_PER_PIXEL | indices[i];
        if (table[key] >= 0) {
            prefix = table[key];
            continue;
        }
        put(prefix);
        prefix = indices[i];
        if (next >= LAST_CODE) {
            put(CLEAR);
            std::fill(table.begin(), table.end(), int16_t{-1});
            bits = FIRST_BITS;
            next = END + 1;
        } else {
            table[key] = static_cast<int16_t>(next++);
        }
    }
    put(prefix);
    put(END);
    codes.finish_into(out);
}

}  // namespace

void append_gif_start(std::vector<uint8_t>& out, int width, int height, uint8_t aspect) {
    for (const char c : std::string_view("GIF89a")) out.push_back(static_cast<uint8_t>(c));
    append_word(out, width);
    append_word(out, height);
    constexpr uint8_t BITS = GIF_BITS_PER_PIXEL - 1;
    out.push_back(static_cast<uint8_t>(GLOBAL_COLOURS | BITS << 4 | BITS));
    out.push_back(0);  // the background colour
    out.push_back(aspect);
    for (const pc::Rgb& colour : pc::DEFAULT_PALETTE) {
        out.insert(out.end(), {colour.r, colour.g, colour.b});
    }
    // Loop for ever: sub-block 1, a count of 0.
    out.insert(out.end(), {EXTENSION, APPLICATION, static_cast<uint8_t>(LOOP_APPLICATION.size())});
    for (const char c : LOOP_APPLICATION) out.push_back(static_cast<uint8_t>(c));
    out.insert(out.end(), {3, 1, 0, 0, 0});
}

void append_gif_frame(std::vector<uint8_t>& out, const GifFrameImage& image) {
    const bool transparent = image.transparent != GIF_NO_TRANSPARENCY;
    out.insert(out.end(),
               {EXTENSION, GRAPHICS_CONTROL, 4,
                static_cast<uint8_t>(DISPOSE_DO_NOT | (transparent ? HAS_TRANSPARENT : 0))});
    append_word(out, image.delay_centiseconds);
    // giflib writes 0xFF where there is none.
    out.push_back(static_cast<uint8_t>(transparent ? image.transparent : 0xFF));
    out.push_back(0);
    out.push_back(IMAGE);
    append_word(out, image.left);
    append_word(out, image.top);
    append_word(out, image.width);
    append_word(out, image.height);
    out.push_back(0);  // no colours of its own, not interlaced
    out.push_back(GIF_BITS_PER_PIXEL);
    append_lzw(out, image.pixels);
}

void append_gif_end(std::vector<uint8_t>& out) {
    out.push_back(TRAILER);
}

}  // namespace picture
