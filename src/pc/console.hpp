// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// DOS standard output in graphics mode: text drawn onto the page like a
// BIOS teletype, at a cursor that goes on from one write to the next.
#pragma once

#include <cstdint>
#include <string_view>

#include "pc/adapter.hpp"

namespace pc {

class Console {
  public:
    // Draws `text` onto the page whose planes start at `page_base`.
    void write(Adapter& adapter, uint16_t page_base, std::string_view text);
    // The cursor on the first cell, as at power-on (a mode set does this too).
    void reset() { column_ = row_ = 0; }

  private:
    int column_ = 0;
    int row_ = 0;
};

}  // namespace pc
