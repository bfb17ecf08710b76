// Keys typed at a terminal in raw mode, turned into the PC's key words.
#pragma once

#include <cstdint>
#include <span>

#include "pc/keyboard.hpp"

namespace terminal {

// Bytes typed at a terminal in raw mode turned into BIOS key words: Esc, +
// and - (and other printable characters as typed), with the terminal's own
// escape sequences (cursor keys, function keys) recognised and dropped. A
// lone ESC counts as the Esc key once nothing followed it for a moment.
class TerminalKeyDecoder {
  public:
    static constexpr int64_t ESC_TIMEOUT_MS = 100;

    void feed(std::span<const uint8_t> bytes, int64_t now_ms, pc::Keyboard& keyboard);
    // Delivers a lone ESC whose moment has passed.
    void tick(int64_t now_ms, pc::Keyboard& keyboard);

  private:
    enum class State { Ground, Escape, Csi, Ss3 };
    void take(uint8_t byte, int64_t now_ms, pc::Keyboard& keyboard);
    State state_ = State::Ground;
    int64_t escape_at_ms_ = 0;
};

}  // namespace terminal
