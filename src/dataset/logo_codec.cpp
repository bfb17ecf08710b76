// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "dataset/logo_codec.hpp"

#include <algorithm>

namespace dataset {

namespace {

constexpr int BITS_PER_BYTE = 8;
constexpr size_t ROW_BYTES = pc::SCREEN_WIDTH / BITS_PER_BYTE;
// A run token's length; below this length literals are as short or shorter.

void append_run(files::Bytes& out, size_t count, uint8_t value) {
    out.push_back(formats::LOGO_RUN_ESCAPE);
    out.push_back(static_cast<uint8_t>(count));
    out.push_back(value);
}

}  // namespace

LogoPlanes planes_from_picture(const pc::Picture& picture) {
    LogoPlanes planes{};
    for (int y = 0; y < pc::SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < pc::SCREEN_WIDTH; ++x) {
            const uint8_t colour = picture[static_cast<size_t>(y * pc::SCREEN_WIDTH + x)];
            const size_t offset = static_cast<size_t>(y) * ROW_BYTES + static_cast<size_t>(x) / 8;
            const auto bit = static_cast<uint8_t>(0x80u >> (x % BITS_PER_BYTE));
            for (size_t part = 0; part < formats::LOGO_PLANES; ++part) {
                if ((colour >> formats::plane_of_file_part(part)) & 1) {
                    planes[part * formats::LOGO_PLANE_BYTES + offset] |= bit;
                }
            }
        }
    }
    return planes;
}

pc::Picture picture_from_planes(const LogoPlanes& planes) {
    pc::Picture picture{};
    for (int y = 0; y < pc::SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < pc::SCREEN_WIDTH; ++x) {
            const size_t offset = static_cast<size_t>(y) * ROW_BYTES + static_cast<size_t>(x) / 8;
            const auto bit = static_cast<uint8_t>(0x80u >> (x % BITS_PER_BYTE));
            uint8_t colour = 0;
            for (size_t part = 0; part < formats::LOGO_PLANES; ++part) {
                if (planes[part * formats::LOGO_PLANE_BYTES + offset] & bit) {
                    colour |= static_cast<uint8_t>(1u << formats::plane_of_file_part(part));
                }
            }
            picture[static_cast<size_t>(y * pc::SCREEN_WIDTH + x)] = colour;
        }
    }
    return picture;
}

// Tokens never mix values, so the coding splits into one independent choice
// per stretch of equal bytes; for each, full runs of 255 and then the
// remainder as a run only if that is shorter than literals is optimal.
files::Bytes encode_logo(const LogoPlanes& planes) {
    files::Bytes out;
    size_t position = 0;
    while (position < planes.size()) {
        const uint8_t value = planes[position];
        size_t length = 1;
        while (position + length < planes.size() && planes[position + length] == value) ++length;
        position += length;
        while (length >= formats::LOGO_LONGEST_RUN) {
            append_run(out, formats::LOGO_LONGEST_RUN, value);
            length -= formats::LOGO_LONGEST_RUN;
        }
        if (length == 0) continue;
        if (value == formats::LOGO_RUN_ESCAPE || length > formats::LOGO_RUN_TOKEN_BYTES) {
            append_run(out, length, value);
        } else {
            out.insert(out.end(), length, value);
        }
    }
    return out;
}

files::Bytes literal_logo_coding(const LogoPlanes& planes) {
    files::Bytes out;
    for (const uint8_t value : planes) {
        if (value == formats::LOGO_RUN_ESCAPE) {
            append_run(out, 1, value);
        } else {
            out.push_back(value);
        }
    }
    return out;
}

LogoDecoder::LogoDecoder() {
    std::fill(result_.planes.begin(), result_.planes.end(), formats::LOGO_PAST_END_BYTE);
}

void LogoDecoder::put(uint8_t value) {
    if (written_ < formats::LOGO_FRAME_BYTES) result_.planes[written_] = value;
    ++written_;
}

// A count of -1 (read past the end) puts nothing, as the loader's loop does.
void LogoDecoder::put_run(int count, int value) {
    for (int i = 0; i < count; ++i) put(static_cast<uint8_t>(value));
    if (written_ > formats::LOGO_FRAME_BYTES) {
        result_.overrun_offset = token_offset_;
        result_.overrun_bytes = written_ - formats::LOGO_FRAME_BYTES;
    }
}

size_t LogoDecoder::feed(std::span<const uint8_t> bytes) {
    size_t taken = 0;
    // The loader tests for a complete frame between tokens only.
    while (taken < bytes.size() && (expect_ != Expect::Token || !complete())) {
        const uint8_t byte = bytes[taken++];
        switch (expect_) {
            case Expect::Token:
                if (byte == formats::LOGO_RUN_ESCAPE) {
                    token_offset_ = position_;
                    expect_ = Expect::Count;
                } else {
                    put(byte);
                }
                break;
            case Expect::Count:
                count_ = byte;
                expect_ = Expect::Value;
                break;
            case Expect::Value:
                put_run(count_, byte);
                expect_ = Expect::Token;
                break;
        }
        ++position_;
    }
    return taken;
}

LogoDecoding LogoDecoder::finish() {
    result_.bytes_used = position_;
    // A run is only ever begun while the frame is incomplete.
    if (expect_ == Expect::Token && complete()) return result_;
    result_.ended_early = true;
    result_.ended_in_run = expect_ != Expect::Token;
    result_.decoded_at_end = written_;
    // From here on every byte reads as -1.
    if (expect_ == Expect::Value) put_run(count_, -1);
    expect_ = Expect::Token;
    while (!complete()) put(formats::LOGO_PAST_END_BYTE);
    return result_;
}

LogoDecoding decode_logo(std::span<const uint8_t> file) {
    LogoDecoder decoder;
    decoder.feed(file);
    return decoder.finish();
}

}  // namespace dataset
