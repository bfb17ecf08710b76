// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// A shared library that the tests' module (support/test_module) needs, as
// zep's video module needs libavcodec.
#include "support/module_dependency.hpp"

int test_module_dependency_value() {
    return testing_support::TEST_MODULE_DEPENDENCY_VALUE;
}
