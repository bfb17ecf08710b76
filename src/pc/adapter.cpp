// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "pc/adapter.hpp"

namespace pc {

void Adapter::reset() {
    memory_.fill(0);
    latches_ = 0;
    sequencer_index_ = 0;
    graphics_index_ = 0;
    crtc_index_ = 0;
    crtc_start_high_ = 0;
    crtc_start_low_ = 0;
    load_mode_defaults();
}

// The values go through the register writers, which refresh the expanded words along with the
// read-back bytes, so that the two agree. Memory, latches, index registers and the CRTC start
// address keep their values.
void Adapter::load_mode_defaults() {
    write_sequencer(SEQ_MAP_MASK, 0x0F);
    write_graphics(GC_SET_RESET, 0x00);
    write_graphics(GC_ENABLE_SET_RESET, 0x00);
    write_graphics(GC_COLOUR_COMPARE, 0x00);
    write_graphics(GC_DATA_ROTATE, 0x00);
    write_graphics(GC_READ_MAP_SELECT, 0x00);
    write_graphics(GC_MODE, 0x00);
    write_graphics(GC_MISCELLANEOUS, 0x05);  // graphics, A000h 64 KiB window
    write_graphics(GC_COLOUR_DONT_CARE, 0x0F);
    write_graphics(GC_BIT_MASK, 0xFF);
}

uint8_t Adapter::read_sequencer(uint8_t index) const {
    return index == SEQ_MAP_MASK ? map_mask_ : 0;
}

// graphics_ holds registers 0 to 8; index 9 and above reads FFh, as an unhandled port does in
// read_port.
uint8_t Adapter::read_graphics(uint8_t index) const {
    return index < graphics_.size() ? graphics_[index] : 0xFF;
}

// Each half replaces just its own byte: high 20h with low 00h makes start_address 2000h. Other
// indices are ignored.
void Adapter::write_crtc(uint8_t index, uint8_t value) {
    if (index == CRTC_START_ADDRESS_HIGH) crtc_start_high_ = value;
    if (index == CRTC_START_ADDRESS_LOW) crtc_start_low_ = value;
}

uint8_t Adapter::read_crtc(uint8_t index) const {
    if (index == CRTC_START_ADDRESS_HIGH) return crtc_start_high_;
    if (index == CRTC_START_ADDRESS_LOW) return crtc_start_low_;
    return 0;
}

}  // namespace pc
