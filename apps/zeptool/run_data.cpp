// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "run_data.hpp"

#include <cstdio>

#include "files/file_set.hpp"
#include "run/data_directory.hpp"
#include "tools/default_data.hpp"

namespace zeptool {

RunData::RunData(const std::string& given) : directory_(given.empty() ? "." : given) {
    if (!given.empty() || run::holds_any_data_file(directory_)) return;
    scratch_.emplace();
    directory_ = scratch_->path();
    files::write_files_atomically(tools::default_data_set(directory_));
    std::fputs(
        "zeptool: no data files in the current directory: using the default data set "
        "built into zeptool (--data DIR chooses another)\n",
        stderr);
}

}  // namespace zeptool
