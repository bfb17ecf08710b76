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

void Adapter::write_sequencer(uint8_t index, uint8_t value) {
    if (index == SEQ_MAP_MASK) {
        map_mask_ = value & 0x0F;
        map_mask_word_ = expand_planes(map_mask_);
    }
}

uint8_t Adapter::read_sequencer(uint8_t index) const {
    return index == SEQ_MAP_MASK ? map_mask_ : 0;
}

void Adapter::write_graphics(uint8_t index, uint8_t value) {
    if (index >= graphics_.size()) return;
    switch (index) {
        case GC_SET_RESET:
            value &= 0x0F;
            set_reset_word_ = expand_planes(value);
            break;
        case GC_ENABLE_SET_RESET:
            value &= 0x0F;
            enable_set_reset_word_ = expand_planes(value);
            break;
        case GC_COLOUR_COMPARE:
            value &= 0x0F;
            colour_compare_word_ = expand_planes(value);
            break;
        case GC_DATA_ROTATE:
            value &= 0x1F;
            rotate_count_ = value & 0x07;
            logical_function_ = static_cast<LogicalFunction>((value >> 3) & 0x03);
            break;
        case GC_READ_MAP_SELECT:
            value &= 0x03;
            read_plane_shift_ = static_cast<uint8_t>(8 * value);
            break;
        case GC_MODE:
            // Bits 0-1, 3 and 4-6 are implemented on a VGA; bit 2 reads as 0.
            value &= 0x7B;
            write_mode_ = static_cast<WriteMode>(value & GC_MODE_WRITE_MODE_BITS);
            read_mode_ = (value & GC_MODE_READ_MODE_BIT) ? ReadMode::Mode1 : ReadMode::Mode0;
            break;
        case GC_MISCELLANEOUS: value &= 0x0F; break;
        case GC_COLOUR_DONT_CARE:
            value &= 0x0F;
            colour_dont_care_word_ = expand_planes(value);
            break;
        case GC_BIT_MASK: bit_mask_word_ = replicate_byte(value); break;
        default: break;
    }
    graphics_[index] = value;
}

uint8_t Adapter::read_graphics(uint8_t index) const {
    return index < graphics_.size() ? graphics_[index] : 0xFF;
}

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
