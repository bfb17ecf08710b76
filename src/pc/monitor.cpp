// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The monitor's default behaviour: console text to the process's standard
// output, and no keys to wait for.
#include "pc/monitor.hpp"

#include <iostream>

namespace pc {

void Monitor::console_output(std::string_view text) {
    std::cout << text << std::flush;
}

bool Monitor::wait_for_key(Keyboard& /*keyboard*/) {
    return false;
}

}  // namespace pc
