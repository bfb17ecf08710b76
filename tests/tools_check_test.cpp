// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// zeptool check: the default set is clean, and each way a file can fail the
// demo is reported for that file with the offset where it happens.
#include "checks/data_check.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "files/file_set.hpp"
#include "pc/dos.hpp"
#include "pc/machine.hpp"
#include "run/data_directory.hpp"
#include "support/fixtures.hpp"
#include "support/test_machine.hpp"
#include "tools/default_data.hpp"

namespace {

using testing_support::Bytes;
using testing_support::TempDir;

void write_default_set(const TempDir& dir) {
    files::write_files_atomically(tools::default_data_set(dir.path()));
}

TEST(Check, FindsTheDefaultSetClean) {
    // Given the default data set, when it is checked
    TempDir dir;
    write_default_set(dir);
    const auto reports = checks::check_data_set(dir.path());
    // Then all six files are there and nothing is found
    ASSERT_EQ(reports.size(), 6u);
    for (const auto& report : reports) {
        EXPECT_TRUE(report.present) << report.name;
        EXPECT_TRUE(report.findings.empty()) << checks::format_report(reports);
    }
    EXPECT_EQ(checks::finding_count(reports), 0u);
    EXPECT_NE(checks::format_report(reports).find("ZEP.QX2: 1444 bytes, 360 angles: ok\n"),
              std::string::npos);
}

TEST(Check, FindsFilesWhateverTheCaseOfTheirNames) {
    // The demo's DOS matches names without regard to case.
    TempDir dir;
    for (const auto& file : tools::default_data_set(dir.path())) {
        std::string name = file.path.filename().string();
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        testing_support::write_file(dir / name, file.bytes);
    }
    EXPECT_EQ(checks::finding_count(checks::check_data_set(dir.path())), 0u);
}

// A font whose glyph `glyph` is replaced by a given record (all others empty).
files::Bytes font_with_record(int glyph, const files::Bytes& record) {
    files::Bytes font{'H', 'E', 'A', 'D'};
    for (int g = 0; g < 64; ++g) {
        if (g == glyph) {
            font.insert(font.end(), record.begin(), record.end());
        } else {
            font.insert(font.end(), {0, 0});
        }
    }
    return font;
}

struct Breakage {
    const char* what;
    const char* file;                                       // the file that is replaced
    std::function<files::Bytes(const files::Bytes&)> make;  // from the clean file's bytes
    size_t offset;                                          // the offset the finding names
    const char* expected;                                   // part of its message
};

// Glyph 5 (E) starts at byte 4 + 5 * 2 = 14 when glyphs 0 to 4 are empty.
constexpr size_t GLYPH_5 = 14;

const Breakage BREAKAGES[] = {
    {"font ends early", "ZEP.QX1",
     [](const files::Bytes& font) { return files::Bytes(font.begin(), font.begin() + 700); }, 700,
     "the file ends"},
    {"font has bytes left over", "ZEP.QX1",
     [](const files::Bytes& font) {
         files::Bytes longer = font;
         longer.insert(longer.end(), {9, 9, 9});
         return longer;
     },
     SIZE_MAX, "3 bytes after the 64th glyph are not read"},
    {"glyph with 17 points", "ZEP.QX1",
     [](const files::Bytes&) {
         files::Bytes record{17};
         for (int j = 0; j < 17; ++j) record.insert(record.end(), {15, 15});
         record.push_back(0);
         return font_with_record(5, record);
     },
     GLYPH_5, "glyph 5 ('E') has 17 points; a glyph holds at most 16"},
    {"glyph with 9 segments", "ZEP.QX1",
     [](const files::Bytes&) {
         files::Bytes record{2, 15, 15, 16, 16, 9};
         for (int k = 0; k < 9; ++k) record.insert(record.end(), {0, 1});
         return font_with_record(5, record);
     },
     GLYPH_5 + 5, "has 9 segments; a glyph holds at most 8"},
    {"point index out of range", "ZEP.QX1",
     [](const files::Bytes&) {
         return font_with_record(5, files::Bytes{2, 15, 15, 16, 16, 2, 0, 1, 1, 2});
     },
     GLYPH_5 + 9, "segment 1 uses point 2, but the glyph has points 0 to 1"},
    {"point too far out", "ZEP.QX1",
     [](const files::Bytes&) {
         return font_with_record(5, files::Bytes{2, 15, 15, 15 + 30, 15 + 20, 0});
     },
     GLYPH_5 + 3, "point 1 (30,20) lies 36.1 units from the origin"},
    {"table ends early", "ZEP.QX2",
     [](const files::Bytes& table) { return files::Bytes(table.begin(), table.begin() + 1000); },
     1000, "ends inside the entry for 249 degrees"},
    {"table has bytes left over", "ZEP.QX2",
     [](const files::Bytes& table) {
         files::Bytes longer = table;
         longer.push_back(0);
         return longer;
     },
     1444, "1 byte after the 360th entry are not read"},
    {"table value out of range", "ZEP.QX2",
     [](const files::Bytes& table) {
         files::Bytes changed = table;
         changed[4 + 4 * 10 + 2] = 0xE9;  // cosine of 10 degrees: 1001
         changed[4 + 4 * 10 + 3] = 0x03;
         return changed;
     },
     46, "cosine of 10 degrees is 1001"},
    {"logo decodes to less than four planes", "ZEP.QX4",
     [](const files::Bytes&) { return files::Bytes(8000 + 8000 + 1234, 0x10); }, 17234,
     "in plane 1 (the file's third) at its byte 1234: it decodes to less than four planes"},
    {"logo decodes to more than four planes", "ZEP.QX5",
     [](const files::Bytes&) {
         files::Bytes logo(31990, 0x10);
         logo.insert(logo.end(), {0x01, 30, 0x20});
         return logo;
     },
     31990, "reaches 20 bytes past the fourth plane"},
    {"logo has bytes left over", "ZEP.QX6",
     [](const files::Bytes&) { return files::Bytes(32005, 0x10); }, 32000,
     "5 bytes after the fourth plane are not read"},
    // Files far larger than what the demo reads: only their size is taken.
    {"font has a megabyte left over", "ZEP.QX1",
     [](const files::Bytes& font) {
         files::Bytes longer = font;
         longer.resize(font.size() + 1'000'000, 0x01);
         return longer;
     },
     SIZE_MAX, "1000000 bytes after the 64th glyph are not read"},
    {"table has a megabyte left over", "ZEP.QX2",
     [](const files::Bytes& table) {
         files::Bytes longer = table;
         longer.resize(table.size() + 1'000'000, 0xFF);
         return longer;
     },
     1444, "1000000 bytes after the 360th entry are not read"},
    // Runs that put nothing make the loader read on: here past the first
    // 64 KiB, with a run cut across that boundary.
    {"logo opens with 64 KiB of empty runs", "ZEP.QX3",
     [](const files::Bytes&) {
         files::Bytes logo;
         for (int i = 0; i < 21845; ++i) logo.insert(logo.end(), {0x01, 0x00, 0x10});
         logo.insert(logo.end(), {0x01, 200, 0x20});
         logo.resize(logo.size() + 32000 - 200, 0x10);
         logo.resize(logo.size() + 5, 0x30);
         return logo;
     },
     21845 * 3 + 3 + 31800, "5 bytes after the fourth plane are not read"},
};

class CheckFinds : public testing::TestWithParam<Breakage> {};

TEST_P(CheckFinds, TheBreakageWithItsOffset) {
    // Given the default set with one file broken
    const Breakage& breakage = GetParam();
    TempDir dir;
    write_default_set(dir);
    const files::Bytes clean = testing_support::read_file(dir / breakage.file);
    const files::Bytes broken = breakage.make(clean);
    testing_support::write_file(dir / breakage.file, broken);
    // When the set is checked
    const auto reports = checks::check_data_set(dir.path());
    // Then that file, and only that file, has the finding at its offset
    const size_t offset = breakage.offset == SIZE_MAX ? clean.size() : breakage.offset;
    bool found = false;
    for (const auto& report : reports) {
        if (report.name != breakage.file) {
            EXPECT_TRUE(report.findings.empty()) << report.name;
            continue;
        }
        for (const auto& finding : report.findings) {
            if (finding.message.find(breakage.expected) == std::string::npos) continue;
            found = true;
            EXPECT_EQ(finding.offset, offset) << finding.message;
        }
    }
    EXPECT_TRUE(found) << checks::format_report(reports);
    const std::string line = std::string(breakage.file) + ": byte " + std::to_string(offset) + ": ";
    EXPECT_NE(checks::format_report(reports).find(line), std::string::npos)
        << checks::format_report(reports);
}

INSTANTIATE_TEST_SUITE_P(Breakages, CheckFinds, testing::ValuesIn(BREAKAGES),
                         [](const testing::TestParamInfo<Breakage>& info) {
                             std::string name = info.param.what;
                             for (char& c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(Check, ReportsMissingFilesAndTheSpaceGlyphsBorrowedPoints) {
    // Given a set without ZEP.QX3 whose space glyph joins two points that
    // the file does not give (the demo takes them as the origin)
    TempDir dir;
    write_default_set(dir);
    std::filesystem::remove(dir / "ZEP.QX3");
    files::Bytes font{'H', 'E', 'A', 'D', 0, 1, 3, 4};
    for (int g = 1; g < 64; ++g) font.insert(font.end(), {0, 0});
    testing_support::write_file(dir / "ZEP.QX1", font);
    // When it is checked
    const auto reports = checks::check_data_set(dir.path());
    // Then both are reported
    const std::string text = checks::format_report(reports);
    EXPECT_NE(text.find("ZEP.QX3: missing"), std::string::npos) << text;
    EXPECT_NE(
        text.find("ZEP.QX1: byte 6: glyph 0 (space) segment 0 uses point 3, but the glyph has no "
                  "points (the demo takes the missing point as the origin)"),
        std::string::npos)
        << text;
    EXPECT_EQ(checks::finding_count(reports), 3u);
}

}  // namespace

namespace {

// The check reads the files as the demo would, but with its own file table:
// the machine keeps its directory and the file it has open.
TEST(Check, LeavesTheMachineAsItWas) {
    testing_support::TempDir demo_dir;
    testing_support::write_file(demo_dir / "ZEP.QX1", {0x61, 0x62});
    testing_support::machine().reset();
    testing_support::machine().set_directory(demo_dir.path());
    const int handle = pc::dos::open_file(testing_support::machine(), "ZEP.QX1");
    ASSERT_NE(handle, pc::dos::NO_FILE);
    EXPECT_EQ(pc::dos::read_byte(testing_support::machine(), handle), 0x61);

    testing_support::TempDir checked;
    testing_support::write_data_set(checked.path(), testing_support::DataSet{});
    EXPECT_EQ(checks::check_data_set(checked.path()).size(), 6u);
    EXPECT_TRUE(checks::decode_logo_as_demo(checked.path(), "ZEP.QX3").has_value());
    EXPECT_EQ(run::first_missing_data_file(checked.path()), std::nullopt);

    EXPECT_EQ(testing_support::machine().directory(), demo_dir.path());
    EXPECT_EQ(pc::dos::read_byte(testing_support::machine(), handle), 0x62);
    pc::dos::close_file(testing_support::machine(), handle);
    testing_support::machine().reset();
}

}  // namespace
