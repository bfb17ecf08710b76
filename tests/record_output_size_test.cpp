// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The room a recording is said to need before it starts is the room its
// file then takes: checked against the real writers' files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "record/open_frame_writer.hpp"
#include "record/output_size.hpp"
#include "support/fixtures.hpp"

namespace {

namespace fs = std::filesystem;

// A Y4M stream header is one short line; the bound allows this much for it.
constexpr uintmax_t HEADER_SLACK_BYTES = 100;
constexpr int FRAMES = 3;

TEST(OutputSize, RawAndY4mBoundsAreTheFilesTheWritersMake) {
    struct Case {
        const char* name;
        std::optional<picture::Scale> scale;
    };
    for (const Case c :
         {Case{"a.raw", std::nullopt}, Case{"a.y4m", std::nullopt},
          Case{"b.y4m", picture::Scale{1, 1}}, Case{"c.Y4M", picture::Scale{3, 2}}}) {
        testing_support::TempDir dir;
        const std::string out = (dir / c.name).string();
        record::RecordFormat format;
        format.scale = c.scale;
        const auto bound = record::output_size_bound(out, format, FRAMES);
        ASSERT_TRUE(bound) << c.name;
        auto writer = record::open_frame_writer(out, format);
        for (int i = 0; i < FRAMES; ++i) writer->add_frame(testing_support::pattern(i));
        writer->finish();
        const uintmax_t written = fs::file_size(out);
        EXPECT_EQ(bound->count, 1u) << c.name;
        EXPECT_LE(written, bound->bytes) << c.name;
        EXPECT_LE(bound->bytes - written, HEADER_SLACK_BYTES) << c.name;
    }
}

}  // namespace
