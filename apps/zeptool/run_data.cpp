// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "run_data.hpp"

#include <cstdio>

#include "errors/errors.hpp"
#include "files/file_set.hpp"
#include "formats/data_files.hpp"
#include "maker/share_link.hpp"
#include "run/data_directory.hpp"
#include "tools/default_data.hpp"

namespace zeptool {

// The directory starts as the given one, or "." for an empty name, and moves to scratch_ in two
// cases: for a link, and for an empty name where the current directory holds no data file.
// scratch_ is a member, so that directory is held as long as this object.
RunData::RunData(const std::string& given, const std::optional<maker::LinkShow>& link)
    : directory_(given.empty() ? "." : given) {
    if (link) {
        scratch_.emplace();
        directory_ = scratch_->path();
        std::vector<files::OutputFile> files;
        // Each block of the link's data gets the file name at the same index, so the data must be
        // in the order of DATA_FILE_NAMES and no longer than it.
        for (size_t i = 0; i < link->data.size(); ++i) {
            files.push_back({directory_ / formats::DATA_FILE_NAMES[i], link->data[i]});
        }
        files::write_files_atomically(files);
        return;
    }
    if (!given.empty() || run::holds_any_data_file(directory_)) return;
    scratch_.emplace();
    directory_ = scratch_->path();
    // directory_ must already name the scratch directory here, because the output paths are built
    // from it.
    files::write_files_atomically(tools::default_data_set(directory_));
    std::fputs(
        "zeptool: no data files in the current directory: using the default data set "
        "built into zeptool (--data DIR chooses another)\n",
        stderr);
}

std::optional<maker::LinkShow> read_link(const std::string& link) {
    if (link.empty()) return std::nullopt;
    const auto shared = maker::read_share_link(link);
    if (!shared) {
        throw errors::InputError(
            "the link shares nothing: it has no text=, letters= or logo= after its #");
    }
    // Just the bytes are wanted, so the set is built with an empty directory and nothing is
    // written.
    std::vector<files::Bytes> builtin;
    for (files::OutputFile& file : tools::default_data_set({}))
        builtin.push_back(std::move(file.bytes));
    return maker::link_show(*shared, builtin);
}

}  // namespace zeptool
