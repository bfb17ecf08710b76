// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Our model of the PC the demo runs on: the adapter with its display timing,
// the BIOS keyboard, DOS's console and files, and the graphics library.
//
// The demo reaches the machine only through the small free-function interface
// at the bottom of this file (port input and output, video memory at
// segment:offset) and through pc/graphics.hpp, pc/dos.hpp and pc/bios.hpp,
// each given the machine it acts on. A machine is a value: made at power-on,
// reset, copied (a copy goes on exactly as the original), ended by its
// destructor; a process holds as many as it runs demos. A runner attaches a
// monitor and chooses a clock before it starts the demo.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "pc/adapter.hpp"
#include "pc/console.hpp"
#include "pc/dos_files.hpp"
#include "pc/keyboard.hpp"
#include "pc/monitor.hpp"
#include "pc/timing.hpp"

namespace pc {

// What the graphics library remembers between calls.
struct GraphicsLibraryState {
    int16_t active_page = 0;   // where read_pixel and clear_screen act
    int16_t visible_page = 0;  // the page last handed to the CRTC
};

class Machine {
  public:
    Adapter adapter;
    Keyboard keyboard;
    GraphicsLibraryState library;
    dos::FileTable dos_files;  // the files the demo has open

    // Made at power-on: adapter cleared, text mode, clock at 0, keyboard
    // empty, no file open, console at its first cell, no monitor, virtual
    // clock, the process's current directory. reset() puts every part back
    // to that state, each part through its own reset().
    Machine();
    void reset();

    void attach_monitor(Monitor* monitor) {
        if (monitor_.to != nullptr && monitor_.to != monitor) monitor_.to->attached_to(nullptr);
        monitor_.to = monitor;
        if (monitor_.to != nullptr) monitor_.to->attached_to(this);
    }
    Monitor* monitor() const { return monitor_.to; }
    void set_clock(ClockKind kind);
    ClockKind clock() const { return clock_kind_; }
    // On the real clock, time goes on from the machine's present time as if
    // none had passed since the last poll: the time a front end spent
    // paused is no time of the demo's, and no retrace of it is replayed.
    // The virtual clock has no time but the demo's, and is left as it is.
    void restart_real_clock();
    // The DOS current directory, where data files are looked for.
    void set_directory(const std::filesystem::path& directory) { directory_ = directory; }
    const std::filesystem::path& directory() const { return directory_; }

    // Input Status 1 (3DAh): bit 3 set during vertical retrace. The first
    // poll that finds the bit as the previous poll left it returns it at
    // once (a wait whose condition holds does not wait); a second such poll
    // in a row moves time to the next edge on the virtual clock, and sleeps
    // until then on the real clock. Crossing a retrace start latches the
    // display start and hands the picture to the monitor.
    uint8_t read_input_status();

    // Time on the machine's clock, in dots since reset.
    uint64_t now_dots() const { return now_dots_; }
    // Pictures handed to the monitor since reset.
    uint64_t frames_shown() const { return frames_shown_; }
    // The display start taken up at the last retrace.
    uint16_t displayed_start() const { return displayed_start_; }

    // Graphics mode 0Dh on (true) or the start-up text mode (false). Only
    // in graphics mode does a retrace hand a picture to the monitor.
    bool graphics_mode() const { return graphics_mode_; }
    void set_graphics_mode(bool on) { graphics_mode_ = on; }

    // DOS standard output: drawn onto the screen like a BIOS teletype and
    // passed on to the monitor.
    void console_write(std::string_view text);
    // Puts the console's cursor on its first cell (a mode set does this).
    void console_home() { console_.reset(); }

  private:
    void advance_to(uint64_t dots);
    void scan_out_to_monitor();

    // The monitor attached. It belongs to whoever runs the machine, not to
    // the machine's state: a copy of a machine starts with none, and an
    // assignment leaves the one attached as it is.
    struct MonitorLink {
        MonitorLink() = default;
        MonitorLink(const MonitorLink&) {}
        MonitorLink& operator=(const MonitorLink&) { return *this; }
        Monitor* to = nullptr;
    };
    MonitorLink monitor_;
    ClockKind clock_kind_ = ClockKind::Virtual;
    std::filesystem::path directory_ = ".";
    uint64_t now_dots_ = 0;
    int64_t real_start_ns_ = 0;
    uint64_t frames_shown_ = 0;
    bool last_retrace_bit_ = false;
    bool bit_repeated_ = false;  // the last poll returned the same bit as the one before
    uint16_t displayed_start_ = 0;
    bool graphics_mode_ = false;
    Console console_;
    Picture picture_{};  // the picture handed to the monitor at the last frame
};

// `monitor` attached to `machine` for as long as this lives: a run shows its
// frames through it, and the machine has none once the run ends, however.
class AttachedMonitor {
  public:
    AttachedMonitor(Machine& machine, Monitor& monitor) : machine_(machine) {
        machine_.attach_monitor(&monitor);
    }
    ~AttachedMonitor() { machine_.attach_monitor(nullptr); }
    AttachedMonitor(const AttachedMonitor&) = delete;
    AttachedMonitor& operator=(const AttachedMonitor&) = delete;

  private:
    Machine& machine_;
};

// --- What the demo sees -----------------------------------------------------

[[gnu::always_inline]] inline uint8_t in_byte(Machine& machine, uint16_t port) {
    if (port == INPUT_STATUS_1) return machine.read_input_status();
    return machine.adapter.read_port(port);
}
[[gnu::always_inline]] inline void out_byte(Machine& machine, uint16_t port, uint8_t value) {
    machine.adapter.write_port(port, value);
}
// A 16-bit OUT: low byte to `port`, high byte to `port + 1`.
[[gnu::always_inline]] inline void out_word(Machine& machine, uint16_t port, uint16_t value) {
    machine.adapter.write_port16(port, value);
}

inline constexpr uint32_t VIDEO_WINDOW_BASE = 0xA0000;  // segment A000h
inline constexpr uint32_t VIDEO_WINDOW_SIZE = 0x10000;

// The video window at A000:0000; other addresses are not backed by memory
// that the demo may use (reads give FFh, writes are lost).
[[gnu::always_inline]] inline uint8_t read_video(Machine& machine, uint16_t segment,
                                                 uint16_t offset) {
    const uint32_t linear = ((uint32_t{segment} << 4) + offset) & 0xFFFFF;
    if (linear - VIDEO_WINDOW_BASE >= VIDEO_WINDOW_SIZE) return 0xFF;
    return machine.adapter.cpu_read(static_cast<uint16_t>(linear - VIDEO_WINDOW_BASE));
}
[[gnu::always_inline]] inline void write_video(Machine& machine, uint16_t segment, uint16_t offset,
                                               uint8_t value) {
    const uint32_t linear = ((uint32_t{segment} << 4) + offset) & 0xFFFFF;
    if (linear - VIDEO_WINDOW_BASE >= VIDEO_WINDOW_SIZE) return;
    machine.adapter.cpu_write(static_cast<uint16_t>(linear - VIDEO_WINDOW_BASE), value);
}

// A pixel routine's writes to some pixels of the byte at segment:offset, one
// after another from the leftmost (bit 7 of `pixel_bits`): for each, a 16-bit
// OUT of Bit Mask = its bit to 3CEh, one of Mode = `mode`, a read of the byte
// and a write of `value` to it. Memory, latches and registers end exactly as
// that sequence leaves them, in one update of the byte.
[[gnu::always_inline]] inline void write_pixels(Machine& machine, uint16_t segment, uint16_t offset,
                                                uint8_t pixel_bits, uint8_t mode, uint8_t value) {
    const uint32_t linear = ((uint32_t{segment} << 4) + offset) & 0xFFFFF;
    Adapter& adapter = machine.adapter;
    if (linear - VIDEO_WINDOW_BASE < VIDEO_WINDOW_SIZE) {
        adapter.cpu_write_pixels(static_cast<uint16_t>(linear - VIDEO_WINDOW_BASE), pixel_bits,
                                 mode, value);
    } else if (pixel_bits != 0) {
        // No memory there: the reads and writes are lost, the OUTs are not.
        const auto last_bit = static_cast<uint8_t>(pixel_bits & (0u - pixel_bits));
        adapter.write_port16(GRAPHICS_INDEX, static_cast<uint16_t>((last_bit << 8) | GC_BIT_MASK));
        adapter.write_port16(GRAPHICS_INDEX, static_cast<uint16_t>((mode << 8) | GC_MODE));
    }
}

// REP MOVSB: `count` bytes from source_segment:source to
// destination_segment:destination, one read and one write per byte in
// ascending order, as the CPU's string move does them.
inline void move_bytes(Machine& machine, uint16_t destination_segment, uint16_t destination,
                       uint16_t source_segment, uint16_t source, uint16_t count) {
    const uint32_t to = ((uint32_t{destination_segment} << 4) + destination) & 0xFFFFF;
    const uint32_t from = ((uint32_t{source_segment} << 4) + source) & 0xFFFFF;
    if (to >= VIDEO_WINDOW_BASE && to + count <= VIDEO_WINDOW_BASE + VIDEO_WINDOW_SIZE &&
        from >= VIDEO_WINDOW_BASE && from + count <= VIDEO_WINDOW_BASE + VIDEO_WINDOW_SIZE) {
        machine.adapter.cpu_copy(static_cast<uint16_t>(to - VIDEO_WINDOW_BASE),
                                 static_cast<uint16_t>(from - VIDEO_WINDOW_BASE), count);
        return;
    }
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t value =
            read_video(machine, source_segment, static_cast<uint16_t>(source + i));
        write_video(machine, destination_segment, static_cast<uint16_t>(destination + i), value);
    }
}

}  // namespace pc
