// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The data set the benchmarks run the demo on: the default one the build
// made, or, where the build has none, the tests' small stand-in written into
// `scratch`, which must outlive the runs that read it.
#pragma once

#include <filesystem>

#include "support/fixtures.hpp"

namespace bench {

inline std::filesystem::path data_directory(testing_support::TempDir& scratch) {
    const std::filesystem::path built = std::filesystem::path(ZEP_BINARY_DIR) / "data";
    if (std::filesystem::exists(built / "ZEP.QX1")) return built;
    testing_support::write_data_set(scratch.path(), testing_support::DataSet{});
    return scratch.path();
}

}  // namespace bench
