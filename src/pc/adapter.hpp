// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The display adapter: a VGA in its EGA-compatible 16-colour planar modes.
//
// Video memory is four planes of 64 KiB. We store it as one 32-bit word per
// offset, byte k of the word holding plane k, so that the latches, the map
// mask, the bit mask and set/reset all act on the four planes at once with a
// single AND or OR. Register writes do the expensive work up front: every
// register that takes part in a CPU write is kept both as the programmed byte
// (for read-back) and pre-expanded into such a four-plane word.
//
// Only the CPU-visible behaviour is modelled: the Sequencer's map mask, the
// Graphics Controller (set/reset, enable set/reset, colour compare, data
// rotate and logical function, read map select, mode with write modes 0-3 and
// read modes 0-1, colour don't care, bit mask) and the CRTC start address.
// Timing and scan-out live in the machine (machine.hpp, scanout.hpp).
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace pc {

// I/O ports of the adapter (colour addressing).
enum Port : uint16_t {
    SEQUENCER_INDEX = 0x3C4,
    SEQUENCER_DATA = 0x3C5,
    GRAPHICS_INDEX = 0x3CE,
    GRAPHICS_DATA = 0x3CF,
    CRTC_INDEX = 0x3D4,
    CRTC_DATA = 0x3D5,
    INPUT_STATUS_1 = 0x3DA,
};

// Sequencer register indices.
enum SequencerRegister : uint8_t {
    SEQ_MAP_MASK = 0x02,  // bit k enables CPU writes to plane k
};

// Graphics Controller register indices.
enum GraphicsRegister : uint8_t {
    GC_SET_RESET = 0x00,         // per-plane fill value for write modes 0 and 3
    GC_ENABLE_SET_RESET = 0x01,  // write mode 0: planes that take set/reset instead of CPU data
    GC_COLOUR_COMPARE = 0x02,    // read mode 1: colour to look for
    GC_DATA_ROTATE = 0x03,       // bits 0-2 rotate count, bits 3-4 logical function
    GC_READ_MAP_SELECT = 0x04,   // read mode 0: plane returned to the CPU
    GC_MODE = 0x05,              // bits 0-1 write mode, bit 3 read mode, bits 4-6 kept as written
    GC_MISCELLANEOUS = 0x06,
    GC_COLOUR_DONT_CARE = 0x07,  // read mode 1: planes that take part in the compare
    GC_BIT_MASK = 0x08,          // bits the CPU write may change; the others come from the latches
};

// CRTC register indices that the display start uses.
enum CrtcRegister : uint8_t {
    CRTC_START_ADDRESS_HIGH = 0x0C,
    CRTC_START_ADDRESS_LOW = 0x0D,
};

enum class WriteMode : uint8_t { Mode0 = 0, Mode1 = 1, Mode2 = 2, Mode3 = 3 };
enum class ReadMode : uint8_t { Mode0 = 0, Mode1 = 1 };
// Data Rotate bits 3-4: how the data written combines with the latches.
enum class LogicalFunction : uint8_t { Replace = 0, And = 1, Or = 2, Xor = 3 };

inline constexpr uint32_t PLANE_BYTES = 0x10000;  // 64 KiB per plane, 256 KiB in all
inline constexpr uint8_t GC_MODE_WRITE_MODE_BITS = 0x03;
inline constexpr uint8_t GC_MODE_READ_MODE_BIT = 0x08;

// Spreads the low four bits of a plane mask to a word with FFh in every
// enabled plane's byte: 0101b becomes 00FF00FFh. The multiplication puts a
// copy of the mask at bits 0, 7, 14 and 21, so that bit k of the mask lands
// on bit 8k; the AND keeps just those, and times FFh fills their bytes.
constexpr uint32_t expand_planes(uint8_t mask) {
    constexpr uint32_t SHIFTED_COPIES = 0x00204081u;  // 1 + 2^7 + 2^14 + 2^21
    constexpr uint32_t PLANE_LOW_BITS = 0x01010101u;
    return ((mask & 0x0Fu) * SHIFTED_COPIES & PLANE_LOW_BITS) * 0xFFu;
}

// The same byte in all four planes.
constexpr uint32_t replicate_byte(uint8_t value) {
    return 0x01010101u * value;
}

class Adapter {
  public:
    Adapter() { reset(); }

    // Power-on state: memory cleared, registers as after a mode 0Dh set.
    void reset();

    // Sets the registers to what a BIOS mode set to 0Dh leaves (write mode 0,
    // bit mask FFh, map mask 0Fh, set/reset off, no rotation, replace).
    void load_mode_defaults();

    // Zeroes all four planes, as a BIOS mode set does; registers untouched.
    void clear_memory() { memory_.fill(0); }

    // --- Port access -------------------------------------------------------
    void write_port(uint16_t port, uint8_t value) {
        switch (port) {
            case SEQUENCER_INDEX:
                sequencer_index_ = value;
                break;
            case SEQUENCER_DATA:
                write_sequencer(sequencer_index_, value);
                break;
            case GRAPHICS_INDEX:
                graphics_index_ = value;
                break;
            case GRAPHICS_DATA:
                write_graphics(graphics_index_, value);
                break;
            case CRTC_INDEX:
                crtc_index_ = value;
                break;
            case CRTC_DATA:
                write_crtc(crtc_index_, value);
                break;
            default:
                break;
        }
    }

    // A 16-bit OUT to an index port: the low byte goes to the index port, the
    // high byte to the data port just above it.
    [[gnu::always_inline]] void write_port16(uint16_t port, uint16_t value) {
        const auto index = static_cast<uint8_t>(value & 0xFF);
        const auto data = static_cast<uint8_t>(value >> 8);
        // The pixel routines program the Graphics Controller this way for
        // every pixel, so that path goes straight to the register.
        if (port == GRAPHICS_INDEX) {
            graphics_index_ = index;
            write_graphics(index, data);
            return;
        }
        write_port(port, index);
        write_port(static_cast<uint16_t>(port + 1), data);
    }

    uint8_t read_port(uint16_t port) const {
        switch (port) {
            case SEQUENCER_INDEX:
                return sequencer_index_;
            case SEQUENCER_DATA:
                return read_sequencer(sequencer_index_);
            case GRAPHICS_INDEX:
                return graphics_index_;
            case GRAPHICS_DATA:
                return read_graphics(graphics_index_);
            case CRTC_INDEX:
                return crtc_index_;
            case CRTC_DATA:
                return read_crtc(crtc_index_);
            default:
                return 0xFF;
        }
    }

    // --- CPU access to the video memory window (offset 0000h-FFFFh) --------
    [[gnu::always_inline]] uint8_t cpu_read(uint16_t offset) {
        latches_ = memory_[offset];
        if (read_mode_ == ReadMode::Mode0) {
            return static_cast<uint8_t>(latches_ >> read_plane_shift_);
        }
        // Read mode 1: a bit is 1 where every cared-for plane matches the
        // colour compare value.
        const uint32_t differences = (latches_ ^ colour_compare_word_) & colour_dont_care_word_;
        const uint32_t folded = differences | (differences >> 16);
        return static_cast<uint8_t>(~(folded | (folded >> 8)));
    }

    // REP MOVSB inside the window: `count` bytes from `source` to
    // `destination`, one read and one write per byte in ascending order.
    // Write mode 1 (the latched copy) takes a fast path: each byte's read
    // loads the latches and its write stores them, so only the map mask acts.
    void cpu_copy(uint16_t destination, uint16_t source, uint16_t count) {
        if (write_mode_ == WriteMode::Mode1 && count != 0 &&
            uint32_t{destination} + count <= PLANE_BYTES &&
            uint32_t{source} + count <= PLANE_BYTES) {
            const bool disjoint =
                uint32_t{destination} + count <= source || uint32_t{source} + count <= destination;
            if (disjoint) {
                copy_latched_disjoint(&memory_[destination], &memory_[source], count);
            } else {
                // Overlapping ranges: forwards, exactly as the byte loop goes.
                for (uint32_t i = 0; i < count; ++i) {
                    uint32_t& cell = memory_[destination + i];
                    cell = (cell & ~map_mask_word_) | (memory_[source + i] & map_mask_word_);
                }
            }
            latches_ = memory_[static_cast<uint16_t>(source + count - 1)];
            return;
        }
        copy_slowly(destination, source, count);
    }

    [[gnu::always_inline]] void cpu_write(uint16_t offset, uint8_t value) {
        uint32_t& cell = memory_[offset];
        cell = written_cell(cell, latches_, bit_mask_word_, value);
    }

    // What a pixel routine does for some pixels of the byte at `offset`, one
    // pixel after another from the leftmost (bit 7): a 16-bit OUT of Bit
    // Mask = the pixel's bit, one of Mode = `mode`, a read of the byte (which
    // loads the latches) and a write of `value` to it. The pixels' bits are
    // disjoint and each read sees the byte as the writes before it left it,
    // so each bit is written once from its value before the run: one update
    // of the byte gives the memory, and the latches are the byte as the
    // writes of all pixels but the last left it. The registers end as the
    // last pixel's OUTs leave them.
    [[gnu::always_inline]] void cpu_write_pixels(uint16_t offset, uint8_t pixel_bits, uint8_t mode,
                                                 uint8_t value) {
        if (pixel_bits == 0) return;
        const auto last_bit = static_cast<uint8_t>(pixel_bits & (0u - pixel_bits));
        write_graphics(GC_BIT_MASK, last_bit);
        graphics_index_ = GC_MODE;
        write_graphics(GC_MODE, mode);
        uint32_t& cell = memory_[offset];
        const uint32_t before = cell;
        const auto earlier_bits = static_cast<uint8_t>(pixel_bits ^ last_bit);
        // The byte is its own latches here, so a write changes just the bits
        // where its data differs from the byte, under the masks; the pixels'
        // writes differ only in their bit masks.
        const WriteData written = write_data(before, value);
        const uint32_t changes = (written.data ^ before) & written.value_mask & map_mask_word_;
        latches_ = before ^ (changes & replicate_byte(earlier_bits));
        cell = before ^ (changes & replicate_byte(pixel_bits));
    }

    // --- Direct views for the machine's own use (scan-out, BIOS, tests) ----
    uint8_t plane_byte(int plane, uint16_t offset) const {
        return static_cast<uint8_t>(memory_[offset] >> (8 * plane));
    }
    void set_plane_byte(int plane, uint16_t offset, uint8_t value) {
        uint32_t& cell = memory_[offset];
        cell = (cell & ~(0xFFu << (8 * plane))) | (uint32_t{value} << (8 * plane));
    }
    // One word per offset, byte k = plane k.
    const std::array<uint32_t, PLANE_BYTES>& memory() const { return memory_; }
    uint32_t latches() const { return latches_; }
    // Same memory, latches and registers (programmed and expanded alike).
    bool operator==(const Adapter&) const = default;

    uint8_t map_mask() const { return map_mask_; }
    uint8_t graphics_register(uint8_t index) const { return read_graphics(index); }
    // The start address as programmed in the CRTC (the display takes it up
    // at the next vertical retrace; the machine does that latching).
    uint16_t start_address() const {
        return static_cast<uint16_t>((crtc_start_high_ << 8) | crtc_start_low_);
    }

  private:
    void copy_latched_disjoint(uint32_t* __restrict destination, const uint32_t* __restrict source,
                               uint32_t count) const {
        const uint32_t take = map_mask_word_;
        if (take == 0xFFFFFFFFu) {
            // All four planes enabled, as the demo's page copy has them.
            std::memcpy(destination, source, count * sizeof(uint32_t));
            return;
        }
        for (uint32_t i = 0; i < count; ++i) {
            destination[i] = (destination[i] & ~take) | (source[i] & take);
        }
    }

    void copy_slowly(uint16_t destination, uint16_t source, uint16_t count) {
        for (uint16_t i = 0; i < count; ++i) {
            const uint8_t value = cpu_read(static_cast<uint16_t>(source + i));
            cpu_write(static_cast<uint16_t>(destination + i), value);
        }
    }

    void write_sequencer(uint8_t index, uint8_t value);
    uint8_t read_sequencer(uint8_t index) const;
    void write_graphics(uint8_t index, uint8_t value);
    uint8_t read_graphics(uint8_t index) const;
    void write_crtc(uint8_t index, uint8_t value);
    uint8_t read_crtc(uint8_t index) const;

    uint8_t rotate(uint8_t value) const {
        if (rotate_count_ == 0) return value;
        return static_cast<uint8_t>((value >> rotate_count_) | (value << (8 - rotate_count_)));
    }

    // What a CPU write of `value` offers the bit mask in the present write
    // mode, with these latches: the data, and the bits that the value itself
    // lets through (all of them but in write mode 3, where the rotated value
    // is a second bit mask). Write mode 1's data is the latches, which no
    // bit mask changes.
    struct WriteData {
        uint32_t data;
        uint32_t value_mask;
    };
    [[gnu::always_inline]] WriteData write_data(uint32_t latches, uint8_t value) const {
        constexpr uint32_t ALL_BITS = 0xFFFFFFFFu;
        switch (write_mode_) {
            case WriteMode::Mode0: {
                const uint32_t rotated = replicate_byte(rotate(value));
                const uint32_t data = (rotated & ~enable_set_reset_word_) |
                                      (set_reset_word_ & enable_set_reset_word_);
                return {combine_with_latches(data, latches), ALL_BITS};
            }
            case WriteMode::Mode1:
                return {latches, ALL_BITS};
            case WriteMode::Mode2:
                return {combine_with_latches(expand_planes(value), latches), ALL_BITS};
            case WriteMode::Mode3:
                return {combine_with_latches(set_reset_word_, latches),
                        replicate_byte(rotate(value))};
        }
        return {latches, ALL_BITS};
    }

    // The word that a CPU write of `value` leaves in a cell holding `cell`,
    // with these latches and this bit mask, in the present write mode.
    [[gnu::always_inline]] uint32_t written_cell(uint32_t cell, uint32_t latches, uint32_t bit_mask,
                                                 uint8_t value) const {
        const WriteData written = write_data(latches, value);
        const uint32_t mask = bit_mask & written.value_mask;
        const uint32_t data = (written.data & mask) | (latches & ~mask);
        return (cell & ~map_mask_word_) | (data & map_mask_word_);
    }

    uint32_t combine_with_latches(uint32_t data, uint32_t latches) const {
        switch (logical_function_) {
            case LogicalFunction::Replace:
                return data;
            case LogicalFunction::And:
                return data & latches;
            case LogicalFunction::Or:
                return data | latches;
            case LogicalFunction::Xor:
                return data ^ latches;
        }
        return data;
    }

    std::array<uint32_t, PLANE_BYTES> memory_{};
    uint32_t latches_ = 0;

    uint8_t sequencer_index_ = 0;
    uint8_t graphics_index_ = 0;
    uint8_t crtc_index_ = 0;

    // Programmed register values, for read-back.
    uint8_t map_mask_ = 0x0F;
    std::array<uint8_t, 9> graphics_{};
    uint8_t crtc_start_high_ = 0;
    uint8_t crtc_start_low_ = 0;

    // Pre-expanded forms, refreshed whenever their register is written.
    uint32_t map_mask_word_ = 0xFFFFFFFFu;
    uint32_t set_reset_word_ = 0;
    uint32_t enable_set_reset_word_ = 0;
    uint32_t colour_compare_word_ = 0;
    uint32_t colour_dont_care_word_ = 0;
    uint32_t bit_mask_word_ = 0xFFFFFFFFu;
    uint8_t rotate_count_ = 0;
    LogicalFunction logical_function_ = LogicalFunction::Replace;
    WriteMode write_mode_ = WriteMode::Mode0;
    ReadMode read_mode_ = ReadMode::Mode0;
    uint8_t read_plane_shift_ = 0;
};

inline void Adapter::write_sequencer(uint8_t index, uint8_t value) {
    if (index == SEQ_MAP_MASK) {
        map_mask_ = value & 0x0F;
        map_mask_word_ = expand_planes(map_mask_);
    }
}

[[gnu::always_inline]] inline void Adapter::write_graphics(uint8_t index, uint8_t value) {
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
        case GC_MISCELLANEOUS:
            value &= 0x0F;
            break;
        case GC_COLOUR_DONT_CARE:
            value &= 0x0F;
            colour_dont_care_word_ = expand_planes(value);
            break;
        case GC_BIT_MASK:
            bit_mask_word_ = replicate_byte(value);
            break;
        default:
            break;
    }
    graphics_[index] = value;
}

}  // namespace pc
