// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "dataset/data_check.hpp"

#include <array>
#include <string_view>

#include "dataset/dos_data_file.hpp"
#include "formats/data_files.hpp"
#include "formats/font_format.hpp"
#include "formats/rotation_format.hpp"
#include "pc/dos_files.hpp"

namespace dataset {

namespace {

// Opens the data files of a directory through a DOS file table, runs the check that fits each one
// and turns the findings into report text. DATA_FILES pairs a file's names with a small wrapper
// that knows how that kind of file is read, so check_data_set can treat them alike. The wrappers
// read a limited part but also pass on the full size, which lets a check count bytes it was never
// given. The list of reports then feeds format_report and finding_count.
std::vector<Finding> check_font_as_demo(DosDataFile& file) {
    return check_font_file(file.read_at_most(formats::FONT_MOST_READ_BYTES), file.size());
}

std::vector<Finding> check_rotation_as_demo(DosDataFile& file) {
    return check_rotation_file(file.read_at_most(formats::ROTATION_FILE_BYTES), file.size());
}

std::vector<Finding> check_logo_as_demo(DosDataFile& file) {
    return check_logo_decoding(file.decode_logo(), file.size());
}

// Each file under the name the report gives it and the name the demo opens.
struct DataFile {
    std::string_view report_name;
    std::string_view open_name;
    std::vector<Finding> (*check)(DosDataFile&);
};
// The order here is the order of the reports. The font and rotation files have separate constants
// for the reported and the opened name; the logos use one for both.
constexpr std::array<DataFile, formats::DATA_FILE_COUNT> DATA_FILES{{
    {formats::FONT_FILE_NAME, formats::FONT_OPEN_NAME, check_font_as_demo},
    {formats::ROTATION_FILE_NAME, formats::ROTATION_OPEN_NAME, check_rotation_as_demo},
    {formats::LOGO_FILE_NAMES[0], formats::LOGO_FILE_NAMES[0], check_logo_as_demo},
    {formats::LOGO_FILE_NAMES[1], formats::LOGO_FILE_NAMES[1], check_logo_as_demo},
    {formats::LOGO_FILE_NAMES[2], formats::LOGO_FILE_NAMES[2], check_logo_as_demo},
    {formats::LOGO_FILE_NAMES[3], formats::LOGO_FILE_NAMES[3], check_logo_as_demo},
}};

// Any name but the first two falls through to the logo text, so a new kind of file needs its own
// line here.
std::string summary_for(std::string_view name) {
    if (name == "ZEP.QX1") return "64 glyphs";
    if (name == "ZEP.QX2") return "360 angles";
    return "four planes";
}

}  // namespace

std::optional<LogoDecoding> decode_logo_as_demo(const std::filesystem::path& directory,
                                                std::string_view name) {
    // Declared before the file because the file's destructor closes its handle through this table;
    // locals are destroyed in reverse order.
    pc::dos::FileTable table;
    DosDataFile file(table, directory, name);
    if (!file.is_open()) return std::nullopt;
    return file.decode_logo();
}

std::vector<FileReport> check_data_set(const std::filesystem::path& directory) {
    std::vector<FileReport> reports;
    pc::dos::FileTable table;
    for (const auto& data_file : DATA_FILES) {
        FileReport report;
        report.name = std::string(data_file.report_name);
        DosDataFile file(table, directory, data_file.open_name);
        if (!file.is_open()) {
            // This finding has no offset, and its presence keeps a missing file from being printed
            // as ok.
            report.findings.push_back({std::nullopt, "missing: the demo stops at start-up"});
        } else {
            report.present = true;
            report.size = file.size();
            report.summary = summary_for(data_file.report_name);
            report.findings = data_file.check(file);
        }
        reports.push_back(std::move(report));
    }
    return reports;
}

std::string format_report(const std::vector<FileReport>& reports) {
    std::string text;
    for (const auto& report : reports) {
        if (report.findings.empty()) {
            text += report.name + ": " + bytes_text(report.size) + ", " + report.summary + ": ok\n";
            continue;
        }
        for (const auto& finding : report.findings) {
            text += report.name + ": ";
            if (finding.offset) text += "byte " + std::to_string(*finding.offset) + ": ";
            text += finding.message + "\n";
        }
    }
    return text;
}

size_t finding_count(const std::vector<FileReport>& reports) {
    size_t count = 0;
    for (const auto& report : reports) count += report.findings.size();
    return count;
}

}  // namespace dataset
