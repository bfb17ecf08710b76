// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Keys typed at a terminal in raw mode, turned into the PC's key words.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "pc/keyboard.hpp"

namespace terminal {

// Bytes typed at a terminal in raw mode turned into BIOS key words: Esc, +
// and - (and other printable characters as typed), with the terminal's own
// escape sequences (cursor keys, function keys) recognised and dropped. A
// lone ESC counts as the Esc key once nothing followed it for a moment.
//
// The front end's own keys never reach the demo: F9 pauses and resumes, F10
// steps one frame, Left and Right go five seconds back and on, Home to the
// start. The terminal's answer to the question whether it can
// hold a screen update until it is complete (synchronized output, private
// mode 2026) is taken here too, and its status reports (CSI 0 n) counted,
// which acknowledge frames. Other answers that come late (strings such as
// APC, DCS and OSC, and unknown CSI sequences) are dropped.
class TerminalKeyDecoder {
  public:
    static constexpr int64_t ESC_TIMEOUT_MS = 100;
    // A string (APC, DCS, OSC) left unfinished this long was no answer.
    static constexpr int64_t STRING_TIMEOUT_MS = 500;

    enum class FrontEndKey { Pause, Step, Back, On, Start };
    static constexpr size_t FRONT_END_KEY_ROOM = 8;

    void feed(std::span<const uint8_t> bytes, int64_t now_ms, pc::Keyboard& keyboard);
    // Delivers a lone ESC whose moment has passed.
    void tick(int64_t now_ms, pc::Keyboard& keyboard);

    // The front-end keys typed since the last clear, oldest first.
    std::span<const FrontEndKey> front_end_keys() const {
        return std::span(front_end_keys_.data(), front_end_key_count_);
    }
    void clear_front_end_keys() { front_end_key_count_ = 0; }
    // What the terminal said of synchronized output, once it has answered.
    std::optional<bool> synchronized_output() const { return synchronized_output_; }
    // The status reports that came since the last call.
    uint64_t take_status_reports() {
        const uint64_t reports = status_reports_;
        status_reports_ = 0;
        return reports;
    }

  private:
    enum class State { Ground, Escape, Csi, Ss3, String, StringEscape };
    void take(uint8_t byte, int64_t now_ms, pc::Keyboard& keyboard);
    void finish_csi(uint8_t final_byte);
    void add_front_end_key(FrontEndKey key);

    State state_ = State::Ground;
    int64_t escape_at_ms_ = 0;
    // The parameter and intermediate bytes of the sequence being read.
    std::array<char, 16> csi_{};
    size_t csi_length_ = 0;
    std::array<FrontEndKey, FRONT_END_KEY_ROOM> front_end_keys_{};
    size_t front_end_key_count_ = 0;
    std::optional<bool> synchronized_output_;
    uint64_t status_reports_ = 0;
    int64_t string_at_ms_ = 0;
};

}  // namespace terminal
