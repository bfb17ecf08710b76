// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The monitor's default behaviour: console text to the process's standard
// output, and no keys to wait for.
#include "pc/monitor.hpp"

#include <cstdio>

namespace pc {

void Monitor::console_output_to_stdout(std::string_view text) {
    // Through C's stdout, which the C++ streams are kept in step with.
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

bool Monitor::wait_for_key(Keyboard& /*keyboard*/) {
    return false;
}

}  // namespace pc
