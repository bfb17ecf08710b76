// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Deflate in the zlib wrapping (RFC 1950), as the browsers' CompressionStream
// ("deflate") writes it: what a share link's fields are packed with. The
// unpacking is bounded, so that a hostile link cannot make more than it may
// hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>

#include "files/read_file.hpp"

namespace maker {

files::Bytes deflate_bytes(std::span<const uint8_t> bytes);

enum class InflateProblem {
    Damaged,  // not a whole zlib stream
    TooLong,  // it unpacks to more than the limit
};

std::variant<files::Bytes, InflateProblem> inflate_bytes(std::span<const uint8_t> packed,
                                                         size_t limit);

}  // namespace maker
