// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// A key script fed into the BIOS buffer frame by frame, as a recording, a
// test run of the web page and a test take it: each key enters just after
// the retrace of its frame - 1 begins (frame 0: before the demo starts).
#pragma once

#include <cstddef>
#include <vector>

#include "pc/keyboard.hpp"
#include "run/key_script.hpp"

namespace run {

class KeyFeeder {
  public:
    // The keys in the order of their frames; keys of one frame keep the
    // script's order.
    explicit KeyFeeder(std::vector<ScriptedKey> keys);

    // The keys due by frame `frame` that have not entered yet enter
    // `keyboard`; a full buffer drops them, as the BIOS does.
    void deliver(int frame, pc::Keyboard& keyboard);

  private:
    std::vector<ScriptedKey> keys_;
    size_t next_ = 0;
};

}  // namespace run
