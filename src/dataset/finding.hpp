// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// What a check finds in a data file: a message, with the byte offset where
// it applies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace dataset {

struct Finding {
    std::optional<size_t> offset;  // byte offset in the file, where one applies
    std::string message;
};

// "1 byte", "2 bytes": a count of bytes as the findings say it.
std::string bytes_text(uint64_t count);

}  // namespace dataset
