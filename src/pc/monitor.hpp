// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The interface between the machine and whatever shows it (a window, a
// terminal, a recorder): the monitor and keyboard attached to the PC. The
// machine calls it once per displayed frame, at the start of each vertical
// retrace, never per pixel or per port access.
#pragma once

#include <string_view>

#include "pc/picture.hpp"

namespace pc {

class Keyboard;
class Machine;

// Thrown by a monitor from show_frame() to end a run at a retrace (frame limit
// reached, window closed). The runner catches it outside the demo.
struct RunEnded {};

class Monitor {
  public:
    virtual ~Monitor() = default;

    // The picture the display start selected at the start of this vertical
    // retrace. The monitor may put keys into the keyboard buffer here, and may
    // end the run by throwing RunEnded.
    virtual void show_frame(const Picture& picture, Keyboard& keyboard) = 0;

    // Text that the program writes to DOS standard output; by default the
    // process's standard output.
    virtual void console_output(std::string_view text) { console_output_to_stdout(text); }
    static void console_output_to_stdout(std::string_view text);

    // The BIOS is waiting for a key and the buffer is empty. A monitor that can
    // deliver keys waits for one and puts it into the buffer; return false if
    // no key can ever come (headless runs), and the BIOS read gives up.
    virtual bool wait_for_key(Keyboard& keyboard);

    // The program restored the start-up (text) video mode.
    virtual void video_mode_restored() {}

    // The machine this monitor is attached to from now on (nullptr: none).
    // A monitor that pauses on the real clock keeps it to restart the clock.
    virtual void attached_to(Machine* machine) { (void)machine; }
};

}  // namespace pc
