// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "terminal/terminal_key_decoder.hpp"

#include <string_view>

namespace terminal {

namespace {

constexpr uint8_t ESC = 0x1B;
constexpr uint8_t BEL = 0x07;
// F9 and F10 as xterm and its followers send them: CSI 20 ~ and CSI 21 ~.
constexpr std::string_view F9_PARAMETERS = "20";
constexpr std::string_view F10_PARAMETERS = "21";
// Home as CSI 1 ~ (the VT220's Find key, which rxvt and screen send for it)
// or CSI 7 ~ (rxvt); xterm's is CSI H or SS3 H, like its Left (D) and Right (C).
constexpr std::string_view HOME_PARAMETERS = "1";
constexpr std::string_view RXVT_HOME_PARAMETERS = "7";
// The answer to DECRQM for mode 2026: CSI ? 2026 ; N $ y, where N is 1 (set)
// or 2 (reset) when the terminal knows the mode, 0 or 4 when it does not.
constexpr std::string_view SYNC_REPLY_PREFIX = "?2026;";

}  // namespace

void TerminalKeyDecoder::feed(std::span<const uint8_t> bytes, int64_t now_ms,
                              pc::Keyboard& keyboard) {
    for (const uint8_t byte : bytes) {
        tick(now_ms, keyboard);
        take(byte, now_ms, keyboard);
    }
}

void TerminalKeyDecoder::tick(int64_t now_ms, pc::Keyboard& keyboard) {
    if (state_ == State::Escape && now_ms - escape_at_ms_ >= ESC_TIMEOUT_MS) {
        keyboard.push(pc::KEY_ESC);
        state_ = State::Ground;
    }
    if ((state_ == State::String || state_ == State::StringEscape) &&
        now_ms - string_at_ms_ >= STRING_TIMEOUT_MS) {
        state_ = State::Ground;
    }
}

void TerminalKeyDecoder::take(uint8_t byte, int64_t now_ms, pc::Keyboard& keyboard) {
    switch (state_) {
        case State::Ground:
            if (byte == ESC) {
                state_ = State::Escape;
                escape_at_ms_ = now_ms;
            } else if (byte >= 0x20 && byte <= 0x7E) {
                keyboard.push(pc::key_word_for_char(static_cast<char>(byte)));
            }
            break;
        case State::Escape:
            if (byte == '[') {
                state_ = State::Csi;
                csi_length_ = 0;
            } else if (byte == 'O') {
                state_ = State::Ss3;
            } else if (byte == '_' || byte == 'P' || byte == ']') {
                // An answer of the terminal's (APC, DCS, OSC): up to ST or BEL.
                state_ = State::String;
                string_at_ms_ = now_ms;
            } else {
                // ESC and then something that starts no sequence: the Esc
                // key, followed by what came after it.
                keyboard.push(pc::KEY_ESC);
                state_ = State::Ground;
                take(byte, now_ms, keyboard);
            }
            break;
        case State::Csi:
            // Parameters 30h-3Fh and intermediates 20h-2Fh up to a final byte.
            if (byte == ESC) {
                state_ = State::Escape;
                escape_at_ms_ = now_ms;
            } else if (byte < 0x20 || byte >= 0x40) {
                state_ = State::Ground;
                if (byte >= 0x40 && byte <= 0x7E) finish_csi(byte);
            } else if (csi_length_ < csi_.size()) {
                csi_[csi_length_++] = static_cast<char>(byte);
            }
            break;
        case State::Ss3:
            // The keypad's + and - in application keypad mode, and the
            // cursor keys in application cursor mode.
            if (byte == 'k') keyboard.push(pc::KEY_KEYPAD_PLUS);
            if (byte == 'm') keyboard.push(pc::KEY_KEYPAD_MINUS);
            if (byte == 'D') add_front_end_key(FrontEndKey::Back);
            if (byte == 'C') add_front_end_key(FrontEndKey::On);
            if (byte == 'H') add_front_end_key(FrontEndKey::Start);
            state_ = State::Ground;
            if (byte == ESC) {
                state_ = State::Escape;
                escape_at_ms_ = now_ms;
            }
            break;
        case State::String:
            if (byte == ESC) state_ = State::StringEscape;
            if (byte == BEL) state_ = State::Ground;
            break;
        case State::StringEscape:
            state_ = State::String;
            if (byte == '\\') state_ = State::Ground;
            break;
    }
}

void TerminalKeyDecoder::finish_csi(uint8_t final_byte) {
    const std::string_view parameters(csi_.data(), csi_length_);
    if (final_byte == '~' && parameters == F9_PARAMETERS) {
        add_front_end_key(FrontEndKey::Pause);
    } else if (final_byte == '~' && parameters == F10_PARAMETERS) {
        add_front_end_key(FrontEndKey::Step);
    } else if (final_byte == 'D' && parameters.empty()) {
        add_front_end_key(FrontEndKey::Back);
    } else if (final_byte == 'C' && parameters.empty()) {
        add_front_end_key(FrontEndKey::On);
    } else if ((final_byte == 'H' && parameters.empty()) ||
               (final_byte == '~' &&
                (parameters == HOME_PARAMETERS || parameters == RXVT_HOME_PARAMETERS))) {
        add_front_end_key(FrontEndKey::Start);
    } else if (final_byte == 'y' && parameters.size() == SYNC_REPLY_PREFIX.size() + 2 &&
               parameters.substr(0, SYNC_REPLY_PREFIX.size()) == SYNC_REPLY_PREFIX &&
               parameters.back() == '$') {
        const char state = parameters[SYNC_REPLY_PREFIX.size()];
        synchronized_output_ = state == '1' || state == '2';
    } else if (final_byte == 'n' && parameters == "0") {
        ++status_reports_;
    }
}

void TerminalKeyDecoder::add_front_end_key(FrontEndKey key) {
    // More than a frame's worth of presses: the oldest are enough.
    if (front_end_key_count_ < front_end_keys_.size()) {
        front_end_keys_[front_end_key_count_++] = key;
    }
}

}  // namespace terminal
