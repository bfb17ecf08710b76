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
#include "maker/link_show.hpp"

namespace zeptool {

class RunData {
  public:
    // `given`: the --data option's value, empty when there was none.
    // `link`: what a share link shows, whose data set is written into a
    // scratch directory for the run (with a link, `given` is empty).
    explicit RunData(const std::string& given,
                     const std::optional<maker::LinkShow>& link = std::nullopt);
    RunData(const RunData&) = delete;
    RunData& operator=(const RunData&) = delete;

    const std::filesystem::path& directory() const { return directory_; }

  private:
    std::optional<files::ScratchDirectory> scratch_;
    std::filesystem::path directory_;
};

// What the share link `link` shows (std::nullopt for an empty `link`).
// Throws errors::InputError, one line, for a link that is damaged or shares
// nothing.
std::optional<maker::LinkShow> read_link(const std::string& link);

// The --link option of play, record and shot.
inline constexpr const char* LINK_OPTION_TEXT =
    "A share link of zep's page (the whole address, or the part from its #): runs what the "
    "page shows for it, its text, speed, letters and logo";

// The --data option of play, record and shot.
inline constexpr const char* DATA_OPTION_TEXT =
    "Directory with the data files ZEP.QX1 to ZEP.QX6; default: the current directory, or, "
    "where it holds none of them, the default data set built into zeptool";

}  // namespace zeptool
