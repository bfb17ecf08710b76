// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "dataset/logo_check.hpp"

#include <array>
#include <string>

#include "formats/logo_format.hpp"

namespace dataset {

namespace {

// Position 17000 is byte 1000 of the file's third part, which is plane 1. The position must be
// below the frame's 32000 bytes, or the part would index past the four words.
std::string plane_text(size_t decoded) {
    const size_t part = decoded / formats::LOGO_PLANE_BYTES;
    return "plane " + std::to_string(formats::plane_of_file_part(part)) + " (the file's " +
           std::array<const char*, 4>{"first", "second", "third", "fourth"}[part] +
           ") at its byte " + std::to_string(decoded % formats::LOGO_PLANE_BYTES);
}

}  // namespace

std::vector<Finding> check_logo_file(std::span<const uint8_t> file) {
    return check_logo_decoding(decode_logo(file), file.size());
}

// More than one finding can apply: a file cut just before a run's value ends early, and the FFh
// run put in its place may still pass the fourth plane.
std::vector<Finding> check_logo_decoding(const LogoDecoding& decoding, uint64_t file_size) {
    std::vector<Finding> findings;
    if (decoding.ended_early) {
        // Counted from where the file's own data stopped, since the decoder has already filled the
        // planes.
        const size_t missing = formats::LOGO_FRAME_BYTES - decoding.decoded_at_end;
        findings.push_back({decoding.bytes_used,
                            "the file ends " +
                                std::string(decoding.ended_in_run ? "inside a run, " : "") + "in " +
                                plane_text(decoding.decoded_at_end) +
                                ": it decodes to less than four planes, and the demo fills the "
                                "other " +
                                bytes_text(missing) + " with FFh"});
    }
    if (decoding.overrun_bytes > 0) {
        // The offset is that of the run's escape byte. A run of 255 begun at position 31900
        // reaches 155 bytes too far.
        findings.push_back(
            {decoding.overrun_offset, "the run here reaches " + bytes_text(decoding.overrun_bytes) +
                                          " past the fourth plane, which reach no plane"});
    }
    if (decoding.bytes_used < file_size) {
        findings.push_back({decoding.bytes_used, bytes_text(file_size - decoding.bytes_used) +
                                                     " after the fourth plane are not read"});
    }
    return findings;
}

}  // namespace dataset
