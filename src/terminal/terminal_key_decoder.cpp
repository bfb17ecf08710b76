#include "terminal/terminal_key_decoder.hpp"

namespace terminal {

namespace {

constexpr uint8_t ESC = 0x1B;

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
            } else if (byte == 'O') {
                state_ = State::Ss3;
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
            }
            break;
        case State::Ss3:
            // The keypad's + and - in application keypad mode.
            if (byte == 'k') keyboard.push(pc::KEY_KEYPAD_PLUS);
            if (byte == 'm') keyboard.push(pc::KEY_KEYPAD_MINUS);
            state_ = State::Ground;
            if (byte == ESC) {
                state_ = State::Escape;
                escape_at_ms_ = now_ms;
            }
            break;
    }
}

}  // namespace terminal
