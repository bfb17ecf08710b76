// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// zeptool check: reads a data set the way the demo does and reports, file by
// file, whatever the demo would not show as the file's maker meant it - a
// missing file, a glyph beyond what the renderer holds, a file that ends too
// early or carries bytes the demo never reads - each with its byte offset.
// Each file's own check is in font_check, rotation_check and logo_check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/finding.hpp"
#include "dataset/font_check.hpp"
#include "dataset/logo_check.hpp"
#include "dataset/logo_codec.hpp"
#include "dataset/rotation_check.hpp"

namespace dataset {

struct FileReport {
    std::string name;  // as the demo asks for it: ZEP.QX1 .. ZEP.QX6
    bool present = false;
    uint64_t size = 0;
    std::string summary;  // what the file holds, for a clean report
    std::vector<Finding> findings;
};

// Logo file `name` of `directory`, found as the demo's DOS finds it (the
// name matched without regard to case) and read only as far as the demo's
// loader reads it; nothing if there is none.
std::optional<LogoDecoding> decode_logo_as_demo(const std::filesystem::path& directory,
                                                std::string_view name);

// The six files of `directory`, found as the demo finds them (names matched
// without regard to case), each read no further than the demo reads it.
std::vector<FileReport> check_data_set(const std::filesystem::path& directory);

// One line per finding ("ZEP.QX3: byte 31990: ..."), or per clean file.
std::string format_report(const std::vector<FileReport>& reports);
size_t finding_count(const std::vector<FileReport>& reports);

}  // namespace dataset
