// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "planar/primitives.hpp"

#include "driver/demo.hpp"

namespace demo {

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

void Demo::write_planar_pixel(uint16_t row_offset, int16_t x, uint16_t colour) {
    const uint8_t mask = static_cast<uint8_t>(0x80u >> (x & 7));
    pc::out_word(machine, pc::GRAPHICS_INDEX, static_cast<uint16_t>((mask << 8) | pc::GC_BIT_MASK));
    pc::out_word(machine, pc::GRAPHICS_INDEX, GC_WRITE_MODE_2);
    const uint16_t offset = static_cast<uint16_t>(row_offset + (static_cast<uint16_t>(x) >> 3));
    (void)pc::read_video(machine, video_segment, offset);  // loads the latches
    pc::write_video(machine, video_segment, offset, static_cast<uint8_t>(colour & 0xFF));
}

void Demo::plot_pixel(int16_t x, int16_t y, uint16_t colour) {
    if (x > SCREEN_LAST_X || y > SCREEN_LAST_Y || x < 0 || y < 0) return;
    write_planar_pixel(row_table[static_cast<uint16_t>(y)], x, colour);
}

void Demo::copy_video_block(uint16_t destination, uint16_t source) {
    pc::out_word(machine, pc::SEQUENCER_INDEX, SEQ_ALL_PLANES);
    // Write mode 1 by read-modify-write, so that the read mode and the other
    // mode bits stay as they are.
    pc::out_byte(machine, pc::GRAPHICS_INDEX, pc::GC_MODE);
    const uint8_t mode = pc::in_byte(machine, pc::GRAPHICS_DATA);
    pc::out_byte(machine, pc::GRAPHICS_DATA, static_cast<uint8_t>((mode & ~0x03u) | 0x01u));
    // One string move: each byte read loads the four latches, each write in
    // write mode 1 stores them, so every plane moves at once.
    pc::move_bytes(machine, VIDEO_SEGMENT, destination, VIDEO_SEGMENT, source, PAGE_BYTES);
}

void Demo::wait_retrace_start() {
    while ((pc::in_byte(machine, pc::INPUT_STATUS_1) & VERTICAL_RETRACE_BIT) == 0) {
    }
}

void Demo::wait_display_active() {
    while ((pc::in_byte(machine, pc::INPUT_STATUS_1) & VERTICAL_RETRACE_BIT) != 0) {
    }
}

void Demo::set_video_segment(uint16_t segment) {
    video_segment = segment;
}

}  // namespace demo
