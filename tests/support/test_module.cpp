// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The tests' module (modules_loadable_module_test): entry points as zep's
// modules have them, with C linkage, one that returns a value computed from
// its own library's and one that throws one of zep's errors, which must reach
// the program that called it as that type.
#include <string>

#include "errors/errors.hpp"
#include "support/module_dependency.hpp"
#include "support/test_module.hpp"

extern "C" {

[[gnu::visibility("default")]] int zep_test_module_value_v1(int add) {
    return test_module_dependency_value() + add;
}

[[gnu::visibility("default")]] void zep_test_module_fail_v1(const std::string& why) {
    throw errors::OutputError("module: " + why);
}
}
