// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// PNG sequences all or nothing: the pictures take their names only when the
// recording finishes, and one that is let go before leaves the old pictures
// as they were; in place, each picture takes its name at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "errors/errors.hpp"
#include "record/number_pattern.hpp"
#include "record/png_sequence_writer.hpp"
#include "support/fixtures.hpp"

namespace {

using testing_support::Bytes;
using testing_support::names_in;
using testing_support::TempDir;

const record::NumberPattern FRAME_PATTERN{"f", ".png", 3, true};
const Bytes OLD_PICTURE{'o', 'l', 'd', '7'};

bool is_png(const std::filesystem::path& path) {
    const Bytes bytes = testing_support::read_file(path);
    return bytes.size() > 8 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G';
}

TEST(PngSequence, PicturesTakeTheirNamesOnlyWhenTheRecordingFinishes) {
    // Given an old picture under the name of the second frame
    TempDir dir;
    testing_support::write_file(dir / "f001.png", OLD_PICTURE);
    const auto writer = record::open_png_sequence_writer(dir.path(), FRAME_PATTERN, {});
    writer->add_frame(testing_support::pattern(1));
    writer->add_frame(testing_support::pattern(2));
    writer->add_frame(testing_support::pattern(3));
    // While it records, only a hidden directory is new
    std::vector<std::string> during = names_in(dir.path());
    ASSERT_EQ(during.size(), 2u);
    EXPECT_EQ(during[0].substr(0, 7), ".f.png.");
    EXPECT_EQ(testing_support::read_file(dir / "f001.png"), OLD_PICTURE);
    // When it finishes, every picture has its name and nothing else is left
    writer->finish();
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"f000.png", "f001.png", "f002.png"}));
    for (const char* name : {"f000.png", "f001.png", "f002.png"}) EXPECT_TRUE(is_png(dir / name));
}

TEST(PngSequence, ARecordingLetGoBeforeItsEndLeavesTheOldPictures) {
    TempDir dir;
    testing_support::write_file(dir / "f001.png", OLD_PICTURE);
    {
        const auto writer = record::open_png_sequence_writer(dir.path(), FRAME_PATTERN, {});
        writer->add_frame(testing_support::pattern(1));
        writer->add_frame(testing_support::pattern(2));
    }
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"f001.png"});
    EXPECT_EQ(testing_support::read_file(dir / "f001.png"), OLD_PICTURE);
}

TEST(PngSequence, APictureThatCannotTakeItsNamePutsTheOthersBack) {
    // Given an old picture, and a directory with something in it where the
    // third picture would go
    TempDir dir;
    testing_support::write_file(dir / "f001.png", OLD_PICTURE);
    std::filesystem::create_directory(dir / "f002.png");
    testing_support::write_file(dir / "f002.png" / "keep", {'k'});
    const auto writer = record::open_png_sequence_writer(dir.path(), FRAME_PATTERN, {});
    for (int frame = 0; frame < 3; ++frame) writer->add_frame(testing_support::pattern(frame));
    EXPECT_THROW(writer->finish(), errors::OutputError);
    // Then the first two are as they were before
    EXPECT_EQ(testing_support::read_file(dir / "f001.png"), OLD_PICTURE);
    EXPECT_FALSE(std::filesystem::exists(dir / "f000.png"));
}

TEST(PngSequence, InPlaceEachPictureTakesItsNameAtOnce) {
    TempDir dir;
    testing_support::write_file(dir / "f001.png", OLD_PICTURE);
    {
        const auto writer = record::open_png_sequence_writer(dir.path(), FRAME_PATTERN, {},
                                                             record::SequencePlace::InPlace);
        writer->add_frame(testing_support::pattern(1));
        writer->add_frame(testing_support::pattern(2));
        EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"f000.png", "f001.png"}));
    }
    // Let go, it leaves what it wrote
    EXPECT_TRUE(is_png(dir / "f001.png"));
}

}  // namespace
