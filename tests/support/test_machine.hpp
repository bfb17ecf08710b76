// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The machine a test of the machine model works on, one per test program;
// each test resets it.
#pragma once

#include <memory>

#include "pc/machine.hpp"

namespace testing_support {

inline pc::Machine& machine() {
    static const std::unique_ptr<pc::Machine> the_machine = std::make_unique<pc::Machine>();
    return *the_machine;
}

}  // namespace testing_support
