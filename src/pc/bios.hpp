// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The BIOS keyboard service.
#pragma once

#include <cstdint>

namespace pc {
class Machine;
}  // namespace pc

namespace pc::bios {

// INT 16h function 00h: waits for a key and returns it, scan code in the
// high byte, character code in the low byte.
uint16_t read_key(Machine& machine);

}  // namespace pc::bios
