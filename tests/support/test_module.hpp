// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The entry points of the tests' module (support/test_module.cpp), as the
// module and its loader share them.
#pragma once

#include <string>

extern "C" {
int zep_test_module_value_v1(int add);
void zep_test_module_fail_v1(const std::string& why);
}

namespace testing_support {

using TestModuleValue = decltype(zep_test_module_value_v1);
using TestModuleFail = decltype(zep_test_module_fail_v1);

}  // namespace testing_support
