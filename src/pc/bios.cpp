// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The BIOS keyboard service on top of the machine's key buffer and its monitor.
#include "pc/bios.hpp"

#include "pc/machine.hpp"

namespace pc::bios {

// On a PC this call waits for ever. Here the monitor is asked for a key until
// one arrives; a monitor that can never deliver one (a headless run has nobody
// to press a key) says so, and the read gives up with key word 0 rather than
// hang the program. The demo only reads after DOS reported a waiting key, so
// it never meets that case.
uint16_t read_key(Machine& m) {
    while (m.keyboard.empty()) {
        Monitor* monitor = m.monitor();
        if (monitor == nullptr || !monitor->wait_for_key(m.keyboard)) return 0;
    }
    return m.keyboard.pop();
}

}  // namespace pc::bios
