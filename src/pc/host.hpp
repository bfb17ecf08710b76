// The interface between the machine and whatever shows it (a window, a
// terminal, a recorder). The machine calls the host once per displayed frame,
// at the start of each vertical retrace, never per pixel or per port access.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace pc {

inline constexpr int SCREEN_WIDTH = 320;
inline constexpr int SCREEN_HEIGHT = 200;
inline constexpr int SCREEN_PIXELS = SCREEN_WIDTH * SCREEN_HEIGHT;

// One displayed picture: colour index 0-15 of pixel (x, y) at y * 320 + x.
using Picture = std::array<uint8_t, SCREEN_PIXELS>;

struct Rgb {
    uint8_t r, g, b;
};

// The adapter's default 16-colour palette in mode 0Dh.
inline constexpr std::array<Rgb, 16> DEFAULT_PALETTE{{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

class Keyboard;

// Thrown by a host from show_frame() to end a run at a retrace (frame limit
// reached, window closed). The runner catches it outside the demo.
struct RunEnded {};

class Host {
public:
    virtual ~Host() = default;

    // The picture the display start selected at the start of this vertical
    // retrace. The host may put keys into the keyboard buffer here, and may
    // end the run by throwing RunEnded.
    virtual void show_frame(const Picture& picture, Keyboard& keyboard) = 0;

    // Text that the program writes to DOS standard output.
    virtual void console_output(std::string_view text);

    // The BIOS is waiting for a key and the buffer is empty. A host that can
    // deliver keys waits for one and puts it into the buffer; return false if
    // no key can ever come (headless runs), and the BIOS read gives up.
    virtual bool wait_for_key(Keyboard& keyboard);

    // The program restored the start-up (text) video mode.
    virtual void video_mode_restored() {}
};

}  // namespace pc
