// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The data directory a run is given, as zeptool talks about it: refused
// before the demo starts when it is no directory, and, after the demo has
// stopped at start-up for want of a file, the file it could not open. The
// demo's own console text says the same in its own words; these are for
// zeptool's one-line messages on standard error.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace run {

// Throws errors::InputError "DIR: not a directory" when `directory` is none.
void require_data_directory(const std::filesystem::path& directory);

// The first of ZEP.QX1 .. ZEP.QX6, in the order the demo opens them, that
// the machine's DOS cannot open in `directory` (names matched in any case,
// as the demo's DOS matches them); none when all six open.
std::optional<std::string_view> first_missing_data_file(const std::filesystem::path& directory);

// Whether `directory` holds any of ZEP.QX1 .. ZEP.QX6 (names in any case):
// one that holds none is no data set at all, one that holds some is a data
// set with files missing.
bool holds_any_data_file(const std::filesystem::path& directory);

// "cannot run the demo: DIR/ZEP.QX4 is missing or cannot be read", for a run
// that ended with the demo's missing-file status.
std::string missing_data_file_message(const std::filesystem::path& directory);

}  // namespace run
