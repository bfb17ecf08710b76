// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "dataset/rotation_check.hpp"

#include <algorithm>
#include <string>

#include "formats/rotation_format.hpp"

namespace dataset {

namespace {

// A table entry beyond this scales the glyph instead of turning it.
constexpr int ROTATION_VALUE_LIMIT = formats::ROTATION_SCALE;
// Beyond this many bad table entries one summary stands for the rest.
constexpr size_t ROTATION_VALUES_LISTED = 4;

}  // namespace

std::vector<Finding> check_rotation_file(std::span<const uint8_t> file) {
    return check_rotation_file(file, file.size());
}

// `read` may stop at the table's end, but if the file holds the whole table, `read` must too, or
// the file is reported as cut short. `file_size` serves only to count the bytes beyond.
std::vector<Finding> check_rotation_file(std::span<const uint8_t> read, uint64_t file_size) {
    const std::span<const uint8_t> file =
        read.first(std::min<size_t>(read.size(), formats::ROTATION_FILE_BYTES));
    std::vector<Finding> findings;
    if (file.size() < formats::ROTATION_FILE_BYTES) {
        // Whole entries before the end, which is also the angle of the first incomplete one: 14
        // bytes less the header hold two entries of 4 bytes, so the file ends in the entry for 2
        // degrees. The test for a short header keeps the unsigned subtraction from wrapping.
        const size_t whole =
            file.size() < formats::ROTATION_HEADER_BYTES
                ? 0
                : (file.size() - formats::ROTATION_HEADER_BYTES) / formats::ROTATION_RECORD_BYTES;
        findings.push_back(
            {file.size(), file.size() < formats::ROTATION_HEADER_BYTES
                              ? std::string("the file ends inside its 4-byte header; every "
                                            "angle reads as -257 and glyphs are drawn scaled")
                              : "the file ends inside the entry for " + std::to_string(whole) +
                                    " degrees; from there on the table reads -257 and glyphs "
                                    "leaning that far are drawn wrong"});
    }
    size_t out_of_range = 0;
    for (size_t angle = 0; angle < static_cast<size_t>(formats::ROTATION_ANGLES); ++angle) {
        const size_t offset =
            formats::ROTATION_HEADER_BYTES + angle * formats::ROTATION_RECORD_BYTES;
        // A file that is cut short still has its whole entries checked; an incomplete one is never
        // read.
        if (offset + formats::ROTATION_RECORD_BYTES > file.size()) break;
        for (size_t half = 0; half < 2; ++half) {
            const size_t at = offset + 2 * half;
            // The low byte comes first, and the cast restores the sign: 18h FCh is FC18h, or
            // -1000, which is still in range.
            const auto value = static_cast<int16_t>(file[at] | (file[at + 1] << 8));
            if (value >= -ROTATION_VALUE_LIMIT && value <= ROTATION_VALUE_LIMIT) continue;
            // Counts every bad value but lists only the first four. An entry whose sine and cosine
            // are both bad counts twice.
            if (++out_of_range <= ROTATION_VALUES_LISTED) {
                findings.push_back({at, std::string(half == 0 ? "sine" : "cosine") + " of " +
                                            std::to_string(angle) + " degrees is " +
                                            std::to_string(value) +
                                            ", outside -1000 to 1000: glyphs are drawn scaled"});
            }
        }
    }
    if (out_of_range > ROTATION_VALUES_LISTED) {
        // Has no offset because it stands for several places. With seven bad values it reports 3
        // more.
        findings.push_back({std::nullopt, std::to_string(out_of_range - ROTATION_VALUES_LISTED) +
                                              " more values outside -1000 to 1000"});
    }
    if (file_size > formats::ROTATION_FILE_BYTES) {
        findings.push_back(
            {formats::ROTATION_FILE_BYTES, bytes_text(file_size - formats::ROTATION_FILE_BYTES) +
                                               " after the 360th entry are not read"});
    }
    return findings;
}

}  // namespace dataset
