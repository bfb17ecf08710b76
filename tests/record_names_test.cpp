// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Output names as a user gives them to zeptool record: every name the file
// system takes is taken, the longest too (its temporary, the PNG
// sequence's hidden directory and an old file's kept copy are cut short to
// fit), and nothing but the outputs is left.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/fixtures.hpp"
#include "support/program_run.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::names_in;
using testing_support::TempDir;

const fs::path ZEPTOOL = fs::path(ZEP_BINARY_DIR) / "zeptool";
// The longest name Linux file systems take is 255 bytes.
constexpr size_t LONGEST_NAME_BYTES = 255;

TEST(RecordNames, TheLongestNamesAreRecordedUnderThemselves) {
    ASSERT_TRUE(fs::exists(ZEPTOOL)) << ZEPTOOL << " is not built";
    TempDir dir;
    fs::create_directory(dir / "data");
    testing_support::write_data_set(dir / "data", testing_support::DataSet{});
    struct Case {
        std::string out;
        std::vector<std::string> names;  // what the directory holds afterwards, beside data
    };
    const std::string raw = std::string(LONGEST_NAME_BYTES - 4, 'r') + ".raw";
    const std::string y4m = std::string(LONGEST_NAME_BYTES - 4, 'y') + ".y4m";
    const std::string stem(LONGEST_NAME_BYTES - 8, 'p');
    const Case cases[] = {
        {raw, {raw}},
        {y4m, {y4m}},
        {stem + "%04d.png", {stem + "0000.png", stem + "0001.png"}},
    };
    for (const Case& c : cases) {
        // Twice: the second time replaces the first one's files.
        for (int round = 0; round < 2; ++round) {
            const auto run = testing_support::run_program(
                ZEPTOOL, {"record", "--data", "data", "--frames", "2", "-o", c.out}, dir.path());
            ASSERT_EQ(run.status, 0) << run.err;
        }
        std::vector<std::string> expected = c.names;
        expected.insert(expected.begin(), "data");
        EXPECT_EQ(names_in(dir.path()), expected) << c.out.substr(LONGEST_NAME_BYTES - 10);
        for (const std::string& name : c.names) fs::remove(dir / name);
    }
}

}  // namespace
