// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "planar/primitives.hpp"

namespace demo {

RowTable row_table{};
uint16_t video_segment = 0;

const std::array<char, 90> module_text_line = [] {
    std::array<char, 90> line{};
    constexpr char sentence[] = "Looking the EXE file is probably not fun, executing might be!";
    size_t at = 0;
    line[at++] = '\r';
    for (int i = 0; i < 25; ++i) line[at++] = '\n';
    for (size_t i = 0; i + 1 < sizeof sentence; ++i) line[at++] = sentence[i];
    line[at++] = '\r';
    line[at++] = '\n';
    line[at++] = '\x1A';
    return line;
}();

void copy_video_block(uint16_t destination, uint16_t source) {
    pc::out_word(pc::SEQUENCER_INDEX, SEQ_ALL_PLANES);
    // Write mode 1 by read-modify-write, so that the read mode and the other
    // mode bits stay as they are.
    pc::out_byte(pc::GRAPHICS_INDEX, pc::GC_MODE);
    const uint8_t mode = pc::in_byte(pc::GRAPHICS_DATA);
    pc::out_byte(pc::GRAPHICS_DATA, static_cast<uint8_t>((mode & ~0x03u) | 0x01u));
    // One string move: each byte read loads the four latches, each write in
    // write mode 1 stores them, so every plane moves at once.
    pc::move_bytes(VIDEO_SEGMENT, destination, VIDEO_SEGMENT, source, PAGE_BYTES);
}

void wait_retrace_start() {
    while ((pc::in_byte(pc::INPUT_STATUS_1) & VERTICAL_RETRACE_BIT) == 0) {
    }
}

void wait_display_active() {
    while ((pc::in_byte(pc::INPUT_STATUS_1) & VERTICAL_RETRACE_BIT) != 0) {
    }
}

void set_video_segment(uint16_t segment) {
    video_segment = segment;
}

void reset_video_state() {
    row_table.fill(0);
    video_segment = 0;
}

}  // namespace demo
