// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The BIOS keyboard buffer: 15 key words (scan code in the high byte,
// character code in the low byte); a key arriving at a full buffer is dropped,
// as the BIOS does (it beeps).
#pragma once

#include <array>
#include <cstdint>

namespace pc {

// Key words as the BIOS delivers them for a US keyboard.
inline constexpr uint16_t KEY_ESC = 0x011B;
inline constexpr uint16_t KEY_PLUS = 0x0D2B;   // main keys, shift + '='
inline constexpr uint16_t KEY_MINUS = 0x0C2D;  // main keys
inline constexpr uint16_t KEY_KEYPAD_PLUS = 0x4E2B;
inline constexpr uint16_t KEY_KEYPAD_MINUS = 0x4A2D;
// The key word for a printable ASCII character typed on a US keyboard.
uint16_t key_word_for_char(char c);

class Keyboard {
  public:
    static constexpr int CAPACITY = 15;

    // False when the buffer was full and the key was dropped.
    bool push(uint16_t key_word) {
        if (count_ == CAPACITY) return false;
        keys_[(head_ + count_) % CAPACITY] = key_word;
        ++count_;
        return true;
    }
    bool empty() const { return count_ == 0; }
    int size() const { return count_; }
    // Precondition: not empty.
    uint16_t pop() {
        const uint16_t key = keys_[head_];
        head_ = (head_ + 1) % CAPACITY;
        --count_;
        return key;
    }
    // The key `i` places from the front of the buffer (0: the next one
    // read). Precondition: i < size().
    uint16_t waiting(int i) const { return keys_[(head_ + i) % CAPACITY]; }
    // Empty, as at power-on.
    void reset() { head_ = count_ = 0; }

  private:
    std::array<uint16_t, CAPACITY> keys_{};
    int head_ = 0;
    int count_ = 0;
};

}  // namespace pc
