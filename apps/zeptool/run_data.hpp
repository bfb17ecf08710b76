// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The data set that play, record and shot run on. Given --data, that
// directory, whatever it holds. Given none, the current directory; but where
// it holds none of the six files (a checkout, a home directory), the default
// data set built into zeptool, written into a scratch directory for the
// run's length, and a line on standard error that says so. A directory with
// some of the files is a broken data set: the demo's own case, which it
// reports itself.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "files/scratch_directory.hpp"

namespace zeptool {

class RunData {
  public:
    // `given`: the --data option's value, empty when there was none.
    explicit RunData(const std::string& given);
    RunData(const RunData&) = delete;
    RunData& operator=(const RunData&) = delete;

    const std::filesystem::path& directory() const { return directory_; }

  private:
    std::optional<files::ScratchDirectory> scratch_;
    std::filesystem::path directory_;
};

// The --data option of play, record and shot.
inline constexpr const char* DATA_OPTION_TEXT =
    "Directory with the data files ZEP.QX1 to ZEP.QX6; default: the current directory, or, "
    "where it holds none of them, the default data set built into zeptool";

}  // namespace zeptool
