// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The one function of the tests' module's own library (support/module_dependency.cpp).
#pragma once

namespace testing_support {

inline constexpr int TEST_MODULE_DEPENDENCY_VALUE = 0x2E9;

}  // namespace testing_support

// Returns TEST_MODULE_DEPENDENCY_VALUE.
int test_module_dependency_value();
