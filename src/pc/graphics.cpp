// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The graphics library's five operations. Like a DOS graphics library they
// work through the adapter's ports and video memory window, and each leaves
// the adapter in the library's default write state (write mode 0, bit mask
// FFh, map mask 0Fh, set/reset off, no rotation, replace), which the demo's
// own pixel routines rely on. Only the mode set touches video memory behind
// the registers' back, as the BIOS does when it clears the screen.
#include "pc/graphics.hpp"

#include "pc/machine.hpp"
#include "pc/page_geometry.hpp"

namespace pc::graphics {
namespace {

constexpr int16_t TEXT_ROWS = 25;           // both modes have 25 text rows
constexpr int16_t PAGE_COUNT = 2;           // pages 0 and 1 fit below the logo frames
constexpr uint16_t VIDEO_SEGMENT = 0xA000;  // the window of mode 0Dh

bool valid_page(int16_t page) {
    return page >= 0 && page < PAGE_COUNT;
}

// A 16-bit OUT of register `index` = `value` to an index/data port pair.
[[gnu::always_inline]] inline void out_register(Machine& machine, uint16_t index_port,
                                                uint8_t index, uint8_t value) {
    out_word(machine, index_port, static_cast<uint16_t>((value << 8) | index));
}

void restore_write_state(Machine& machine) {
    out_register(machine, SEQUENCER_INDEX, SEQ_MAP_MASK, 0x0F);
    out_register(machine, GRAPHICS_INDEX, GC_MODE, 0x00);
    out_register(machine, GRAPHICS_INDEX, GC_BIT_MASK, 0xFF);
    out_register(machine, GRAPHICS_INDEX, GC_SET_RESET, 0x00);
    out_register(machine, GRAPHICS_INDEX, GC_ENABLE_SET_RESET, 0x00);
    out_register(machine, GRAPHICS_INDEX, GC_DATA_ROTATE, 0x00);
    out_register(machine, GRAPHICS_INDEX, GC_READ_MAP_SELECT, 0x00);
}

void write_start_address(Machine& machine, uint16_t start) {
    out_register(machine, CRTC_INDEX, CRTC_START_ADDRESS_HIGH, static_cast<uint8_t>(start >> 8));
    out_register(machine, CRTC_INDEX, CRTC_START_ADDRESS_LOW, static_cast<uint8_t>(start & 0xFF));
}

}  // namespace

int16_t set_video_mode(Machine& m, int16_t mode) {
    switch (mode) {
        case MODE_16_COLOUR_320X200:
            m.adapter.load_mode_defaults();
            m.adapter.clear_memory();
            write_start_address(m, 0);
            m.library = GraphicsLibraryState{};
            m.set_graphics_mode(true);
            m.console_home();
            return TEXT_ROWS;
        case MODE_DEFAULT:
            m.set_graphics_mode(false);
            m.console_home();
            if (Monitor* monitor = m.monitor()) monitor->video_mode_restored();
            return TEXT_ROWS;
        default:
            return 0;
    }
}

// Both page operations return the previous page, or -1 (and change nothing)
// for a page that does not exist.
int16_t set_active_page(Machine& machine, int16_t page) {
    GraphicsLibraryState& library = machine.library;
    if (!valid_page(page)) return -1;
    const int16_t previous = library.active_page;
    library.active_page = page;
    return previous;
}

int16_t set_visible_page(Machine& machine, int16_t page) {
    GraphicsLibraryState& library = machine.library;
    if (!valid_page(page)) return -1;
    const int16_t previous = library.visible_page;
    library.visible_page = page;
    write_start_address(machine, page_offset(page));
    return previous;
}

void clear_screen(Machine& machine) {
    restore_write_state(machine);
    const uint16_t base = page_offset(machine.library.active_page);
    for (uint16_t i = 0; i < PAGE_PLANE_BYTES; ++i) {
        write_video(machine, VIDEO_SEGMENT, static_cast<uint16_t>(base + i), 0);
    }
}

int16_t read_pixel(Machine& machine, int16_t x, int16_t y) {
    if (x < 0 || x >= SCREEN_WIDTH || y < 0 || y >= SCREEN_HEIGHT) {
        // Callers may count on the default write state after every read.
        restore_write_state(machine);
        return -1;
    }
    const uint16_t offset = static_cast<uint16_t>(page_offset(machine.library.active_page) +
                                                  y * PAGE_ROW_BYTES + (x >> 3));
    const uint8_t bit = static_cast<uint8_t>(0x80u >> (x & 7));
    out_register(machine, GRAPHICS_INDEX, GC_MODE, 0x00);  // read mode 0
    int16_t colour = 0;
    for (uint8_t plane = 0; plane < 4; ++plane) {
        out_register(machine, GRAPHICS_INDEX, GC_READ_MAP_SELECT, plane);
        if (read_video(machine, VIDEO_SEGMENT, offset) & bit)
            colour = static_cast<int16_t>(colour | (1 << plane));
    }
    restore_write_state(machine);
    return colour;
}

}  // namespace pc::graphics
