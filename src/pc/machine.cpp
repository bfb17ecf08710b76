// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The machine: its reset, the display timing on the virtual and the real
// clock, and the latching of the display start at each vertical retrace with
// the hand-over of the displayed picture to the monitor.
#include "pc/machine.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

#include "pc/page_geometry.hpp"
#include "pc/scanout.hpp"

namespace pc {

namespace {

constexpr uint8_t VERTICAL_RETRACE_BIT = 0x08;  // Input Status 1, bit 3
constexpr uint64_t NS_PER_SECOND_UNSIGNED = NS_PER_SECOND;

// Whole dots in `ns` nanoseconds, rounded down; split so that nothing overflows.
uint64_t ns_to_dots(uint64_t ns) {
    return (ns / NS_PER_SECOND_UNSIGNED) * DOT_CLOCK_HZ +
           (ns % NS_PER_SECOND_UNSIGNED) * DOT_CLOCK_HZ / NS_PER_SECOND_UNSIGNED;
}

// Nanoseconds until dot `dots`, rounded up so that a wake-up is never early.
uint64_t dots_to_ns(uint64_t dots) {
    return (dots / DOT_CLOCK_HZ) * NS_PER_SECOND_UNSIGNED +
           ((dots % DOT_CLOCK_HZ) * NS_PER_SECOND_UNSIGNED + DOT_CLOCK_HZ - 1) / DOT_CLOCK_HZ;
}

}  // namespace

Machine::Machine() {
    reset();
}

void Machine::reset() {
    adapter.reset();
    keyboard.reset();
    library = GraphicsLibraryState{};
    dos_files.reset();
    monitor_.to = nullptr;
    clock_kind_ = ClockKind::Virtual;
    directory_ = ".";
    now_dots_ = 0;
    real_start_ns_ = steady_now_ns();
    frames_shown_ = 0;
    last_retrace_bit_ = in_vertical_retrace(0);
    bit_repeated_ = false;
    displayed_start_ = 0;
    graphics_mode_ = false;
    console_.reset();
    picture_.fill(0);
}

void Machine::set_clock(ClockKind kind) {
    clock_kind_ = kind;
    // The real clock continues from the machine's present time, so that
    // time never runs backwards and no retrace is replayed.
    real_start_ns_ = steady_now_ns() - static_cast<int64_t>(dots_to_ns(now_dots_));
}

void Machine::restart_real_clock() {
    if (clock_kind_ == ClockKind::Real) set_clock(ClockKind::Real);
}

uint8_t Machine::read_input_status() {
    if (clock_kind_ == ClockKind::Real) {
        const int64_t elapsed = steady_now_ns() - real_start_ns_;
        const uint64_t real_dots = elapsed > 0 ? ns_to_dots(static_cast<uint64_t>(elapsed)) : 0;
        if (real_dots > now_dots_) advance_to(real_dots);
    }
    bool bit = in_vertical_retrace(now_dots_);
    if (bit == last_retrace_bit_ && bit_repeated_) {
        // The program has seen this bit twice and is polling for a change:
        // skip (or sleep) to the next edge instead of spinning.
        const uint64_t edge = next_edge(now_dots_);
        if (clock_kind_ == ClockKind::Real) {
            const auto wake = std::chrono::steady_clock::time_point(
                std::chrono::nanoseconds(real_start_ns_ + static_cast<int64_t>(dots_to_ns(edge))));
            std::this_thread::sleep_until(wake);
        }
        bit = in_vertical_retrace(edge);
        // Settle the poll before advancing: the monitor may end the run from
        // inside advance_to, and the next poll must find a consistent state.
        bit_repeated_ = false;
        last_retrace_bit_ = bit;
        advance_to(edge);
        return bit ? VERTICAL_RETRACE_BIT : 0;
    }
    bit_repeated_ = bit == last_retrace_bit_;
    last_retrace_bit_ = bit;
    return bit ? VERTICAL_RETRACE_BIT : 0;
}

void Machine::advance_to(uint64_t dots) {
    const uint64_t begun_before = retraces_begun(now_dots_);
    now_dots_ = std::max(now_dots_, dots);
    if (retraces_begun(now_dots_) == begun_before) return;
    // The CRTC takes the start address up at the start of the retrace; the
    // picture it then scans out is the one of that start address.
    displayed_start_ = adapter.start_address();
    if (graphics_mode_ && monitor_.to != nullptr) scan_out_to_monitor();
}

void Machine::scan_out_to_monitor() {
    scan_out(adapter.memory(), displayed_start_, picture_);
    ++frames_shown_;
    monitor_.to->show_frame(picture_, keyboard);
}

void Machine::console_write(std::string_view text) {
    if (graphics_mode_) console_.write(adapter, page_offset(library.active_page), text);
    if (monitor_.to != nullptr) {
        monitor_.to->console_output(text);
    } else {
        Monitor::console_output_to_stdout(text);
    }
}

}  // namespace pc
