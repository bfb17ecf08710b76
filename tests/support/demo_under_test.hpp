// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The demo a test program works on: one at a time, made afresh where a test
// wants the program's start values (a fresh demo has them by construction).
#pragma once

#include <memory>

#include "driver/demo.hpp"

namespace testing_support {

inline std::unique_ptr<demo::Demo>& demo_slot() {
    static std::unique_ptr<demo::Demo> slot;
    return slot;
}

// A new demo, its machine at power-on, in place of the one before.
inline demo::Demo& fresh_demo() {
    demo_slot() = std::make_unique<demo::Demo>();
    return *demo_slot();
}

// The demo under test (made on first use).
inline demo::Demo& the_demo() {
    if (!demo_slot()) return fresh_demo();
    return *demo_slot();
}

}  // namespace testing_support
