// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "target_support.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "driver/driver.hpp"
#include "files/scratch_directory.hpp"
#include "pc/machine.hpp"
#include "scroller/scroll_text.hpp"
#include "support/demo_under_test.hpp"

namespace fuzz {

// The parts are views into `input`, so its bytes must outlive them. There is at least one part,
// even for empty input, and a separator at the very end leaves an empty last part. With "a", the
// separator and "b", the find gives 1, the next start is 1 + 9 = 10, and the parts are "a" and
// "b".
std::vector<std::span<const uint8_t>> split_parts(std::span<const uint8_t> input) {
    const std::string_view text = as_text(input);
    std::vector<std::span<const uint8_t>> parts;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(PART_SEPARATOR, start);
        if (end == std::string_view::npos) {
            parts.push_back(input.subspan(start));
            return parts;
        }
        parts.push_back(input.subspan(start, end - start));
        start = end + PART_SEPARATOR.size();
    }
}

std::span<const uint8_t> part_or_empty(const std::vector<std::span<const uint8_t>>& parts,
                                       size_t index) {
    return index < parts.size() ? parts[index] : std::span<const uint8_t>{};
}

void reset_state() {
    testing_support::fresh_demo();
}

const std::filesystem::path& scratch_directory() {
    // Made on the first call and shared by later ones, so the returned reference stays good
    // between inputs.
    static const files::ScratchDirectory directory;
    return directory.path();
}

void empty_scratch_directory() {
    // With the error code, a directory that cannot be opened gives an empty loop, and a failed
    // removal does not throw.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(scratch_directory(), error)) {
        std::filesystem::remove_all(entry.path(), error);
    }
}

void write_scratch_file(std::string_view name, std::span<const uint8_t> bytes) {
    std::ofstream file(scratch_directory() / name, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // A failed open also sets the stream's fail state, so this covers the open as well as the
    // write.
    if (!file) finding("cannot write a scratch file");
}

void require_one_line(std::string_view message) {
    for (size_t i = 0; i < message.size(); ++i) {
        // Where char is signed, bytes from 80h up would be negative and count as below 20h.
        const auto byte = static_cast<unsigned char>(message[i]);
        // C2h must come first: 89h alone may be the tail of an ordinary letter, as in C3h 89h. The
        // length test keeps the look ahead inside the message.
        const bool c1 = byte == 0xC2 && i + 1 < message.size() &&
                        static_cast<unsigned char>(message[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(message[i + 1]) <= 0x9F;
        if (byte < 0x20 || byte == 0x7F || c1) finding("a message does not stay one safe line");
    }
}

void finding(std::string_view what) {
    // The precision bounds the print, as a string_view need not end in a null.
    std::fprintf(stderr, "fuzz finding: %.*s\n", static_cast<int>(what.size()), what.data());
    // libFuzzer takes the abort as a crash and keeps the input.
    std::abort();
}

std::string_view as_text(std::span<const uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

pc::Picture picture_from_colours(std::span<const uint8_t> colours, size_t& next) {
    constexpr uint8_t COLOUR_BITS = 0x0F;
    pc::Picture picture{};
    // Without this the remainder below would divide by zero; `next` stays as it was.
    if (colours.empty()) return picture;
    // The colours repeat when they run out: with three of them and `next` at 4, the pixel takes
    // colours[1].
    for (uint8_t& pixel : picture) pixel = colours[next++ % colours.size()] & COLOUR_BITS;
    return picture;
}

}  // namespace fuzz
