// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "record/video/webm_display_size.hpp"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <vector>

#include "picture/picture_area.hpp"

namespace record {

namespace {

// The start of the file that holds the EBML header, the segment's head and
// the track entry (a few hundred bytes as FFmpeg writes them).
constexpr size_t HEAD_BYTES = 4096;
constexpr std::array<uint8_t, 2> DISPLAY_WIDTH_ID{0x54, 0xB0};
constexpr std::array<uint8_t, 2> DISPLAY_HEIGHT_ID{0x54, 0xBA};
constexpr int MAX_NUMBER_BYTES = 8;

// An unsigned integer element: where its value's bytes are, how many, and the value.
struct Number {
    size_t at = 0;
    int bytes = 0;
    uint64_t value = 0;
};

// The element with `id` at `at`, its size in a one-byte length (0x81 to 0x88).
std::optional<Number> number_at(const std::vector<uint8_t>& head, size_t at,
                                const std::array<uint8_t, 2>& id) {
    if (at + 3 > head.size() || head[at] != id[0] || head[at + 1] != id[1]) return std::nullopt;
    const uint8_t length = head[at + 2];
    if (length < 0x81 || length > 0x80 + MAX_NUMBER_BYTES) return std::nullopt;
    Number number{at + 3, length - 0x80, 0};
    if (number.at + static_cast<size_t>(number.bytes) > head.size()) return std::nullopt;
    for (int i = 0; i < number.bytes; ++i) {
        number.value = number.value << 8 | head[number.at + static_cast<size_t>(i)];
    }
    return number;
}

bool fits(uint64_t value, int bytes) {
    return bytes >= MAX_NUMBER_BYTES || value < (uint64_t{1} << (8 * bytes));
}

void put(std::vector<uint8_t>& head, const Number& number, uint64_t value) {
    for (int i = number.bytes - 1, shift = 0; i >= 0; --i, shift += 8) {
        head[number.at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> shift);
    }
}

}  // namespace

int store_exact_display_size(std::FILE* file, int height) {
    if (std::fflush(file) != 0) return errno;
    const int descriptor = ::fileno(file);
    std::vector<uint8_t> head(HEAD_BYTES);
    const ssize_t got = ::pread(descriptor, head.data(), head.size(), 0);
    if (got < 0) return errno;
    head.resize(static_cast<size_t>(got));
    // What the muxer wrote: the frame's height, and its width times the pixels' shape.
    const auto written_height = static_cast<uint64_t>(height);
    const uint64_t written_width =
        (uint64_t{picture::ASPECT_WIDTH} * written_height * 2 + picture::ASPECT_HEIGHT) /
        (2 * picture::ASPECT_HEIGHT);
    const uint64_t units = (written_height + picture::ASPECT_HEIGHT - 1) / picture::ASPECT_HEIGHT;
    const uint64_t exact_height = units * picture::ASPECT_HEIGHT;
    const uint64_t exact_width = units * picture::ASPECT_WIDTH;
    for (size_t at = 0; at + 3 < head.size(); ++at) {
        const std::optional<Number> display_width = number_at(head, at, DISPLAY_WIDTH_ID);
        if (!display_width || display_width->value != written_width) continue;
        const size_t next = display_width->at + static_cast<size_t>(display_width->bytes);
        const std::optional<Number> display_height = number_at(head, next, DISPLAY_HEIGHT_ID);
        if (!display_height || display_height->value != written_height) continue;
        if (!fits(exact_width, display_width->bytes) ||
            !fits(exact_height, display_height->bytes)) {
            return 0;
        }
        put(head, *display_width, exact_width);
        put(head, *display_height, exact_height);
        const size_t first = display_width->at;
        const size_t count =
            display_height->at + static_cast<size_t>(display_height->bytes) - first;
        if (::pwrite(descriptor, head.data() + first, count, static_cast<off_t>(first)) !=
            static_cast<ssize_t>(count)) {
            return errno != 0 ? errno : EIO;
        }
        return 0;
    }
    return 0;
}

}  // namespace record
