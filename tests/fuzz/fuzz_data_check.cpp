// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The checker (`zeptool check`, `zeptool logo decode`): any bytes as each of
// the six data files.
//
// Checked: the checks of a file held whole and of the file read from disk
// no further than the demo reads it agree finding for finding; the logo
// decoder gives the same result whatever pieces it is fed in, and the same
// planes as the demo's own loader puts into video memory.
//
// Input parts: the file, then one byte giving the size of the decoder's
// pieces.
#include <cstdint>
#include <filesystem>
#include <string>

#include "checks/data_check.hpp"
#include "checks/logo_codec.hpp"
#include "driver/logo_files.hpp"
#include "formats/data_files.hpp"
#include "formats/logo_format.hpp"
#include "pc/graphics.hpp"
#include "pc/machine.hpp"
#include "support/demo_under_test.hpp"
#include "target_support.hpp"

namespace {

using testing_support::the_demo;

std::string findings_text(const std::vector<checks::Finding>& findings) {
    std::string text;
    for (const auto& finding : findings) {
        text +=
            (finding.offset ? std::to_string(*finding.offset) : "-") + " " + finding.message + "\n";
    }
    return text;
}

bool same_decoding(const checks::LogoDecoding& a, const checks::LogoDecoding& b) {
    return a.planes == b.planes && a.bytes_used == b.bytes_used && a.ended_early == b.ended_early &&
           a.decoded_at_end == b.decoded_at_end && a.ended_in_run == b.ended_in_run &&
           a.overrun_offset == b.overrun_offset && a.overrun_bytes == b.overrun_bytes;
}

checks::LogoPlanes frame_zero_in_video_memory() {
    checks::LogoPlanes planes{};
    for (size_t part = 0; part < formats::LOGO_PLANES; ++part) {
        for (uint16_t offset = 0; offset < formats::LOGO_PLANE_BYTES; ++offset) {
            planes[part * formats::LOGO_PLANE_BYTES + offset] =
                the_demo().machine.adapter.plane_byte(
                    formats::plane_of_file_part(part),
                    static_cast<uint16_t>(demo::FIRST_LOGO_OFFSET + offset));
        }
    }
    return planes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::reset_state();
    const auto parts = fuzz::split_parts({data, size});
    const auto file = parts[0];
    const auto piece_part = fuzz::part_or_empty(parts, 1);
    const size_t piece = 1 + (piece_part.empty() ? 63 : piece_part[0]);

    // The same bytes as all six files, read as the demo reads them.
    fuzz::empty_scratch_directory();
    for (const std::string_view name : formats::DATA_FILE_NAMES)
        fuzz::write_scratch_file(name, file);
    const auto reports = checks::check_data_set(fuzz::scratch_directory());
    const std::string whole[] = {findings_text(checks::check_font_file(file)),
                                 findings_text(checks::check_rotation_file(file)),
                                 findings_text(checks::check_logo_file(file))};
    for (size_t index = 0; index < reports.size(); ++index) {
        const std::string& expected = whole[index < 2 ? index : 2];
        if (findings_text(reports[index].findings) != expected ||
            reports[index].size != file.size()) {
            fuzz::finding("the check read from disk differs from the check of the whole file");
        }
    }
    for (const auto& report : reports) {
        for (const auto& finding : report.findings) fuzz::require_one_line(finding.message);
    }

    const checks::LogoDecoding decoding = checks::decode_logo(file);
    checks::LogoDecoder pieces;
    for (size_t at = 0; at < file.size() && !pieces.complete(); at += piece) {
        pieces.feed(file.subspan(at, std::min(piece, file.size() - at)));
    }
    if (!same_decoding(pieces.finish(), decoding)) {
        fuzz::finding("the logo read in pieces differs from the logo read whole");
    }

    // The demo's loader unpacks ZEP.QX3 into frame 0, then stops for want of
    // ZEP.QX4.
    std::filesystem::remove(fuzz::scratch_directory() / formats::LOGO_FILE_NAMES[1]);
    testing_support::fresh_demo();
    the_demo().machine.set_directory(fuzz::scratch_directory());
    fuzz::QuietMonitor quiet;
    the_demo().machine.attach_monitor(&quiet);
    pc::graphics::set_video_mode(the_demo().machine, pc::graphics::MODE_16_COLOUR_320X200);
    const bool loaded = the_demo().load_logo_frames();
    the_demo().machine.attach_monitor(nullptr);
    if (loaded) fuzz::finding("the demo's loader read a removed file");
    if (frame_zero_in_video_memory() != decoding.planes) {
        fuzz::finding("the logo decoder and the demo's loader give different planes");
    }
    return 0;
}
