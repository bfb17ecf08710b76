// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The line a recording ends with (record/recorded_text): the file, its
// length in the demo's time, and its size where it is a file.
#include <gtest/gtest.h>

#include <string>

#include "record/recorded_text.hpp"
#include "support/fixtures.hpp"

namespace {

TEST(RecordedText, NamesTheFileItsLengthInDemoSecondsAndItsSize) {
    testing_support::TempDir dir;
    struct Case {
        const char* name;
        size_t bytes;
        int64_t frames;
        const char* tail;  // after the name
    };
    const Case cases[] = {
        // 2100 frames of 359200 / 25175000 s: 29.963 s
        {"demo.mp4", 12'345'678, 2100, ": 29.96 s of the demo (2100 frames), 12.3 MB"},
        {"short.gif", 4321, 7, ": 0.10 s of the demo (7 frames), 4.3 kB"},
        {"tiny.raw", 999, 1, ": 0.01 s of the demo (1 frame), 999 bytes"},
    };
    for (const Case& c : cases) {
        const std::string path = (dir / c.name).string();
        testing_support::write_file(path, files::Bytes(c.bytes, 7));
        EXPECT_EQ(record::recorded_text(path, c.frames), "recorded '" + path + "'" + c.tail);
    }
}

TEST(RecordedText, LeavesOutTheSizeWhereThereIsNoFileAndQuotesTheName) {
    EXPECT_EQ(record::recorded_text("-", 70086),
              "recorded standard output: 1000.00 s of the demo (70086 frames)");
    EXPECT_EQ(record::recorded_text("/dev/null", 2),
              "recorded '/dev/null': 0.03 s of the demo (2 frames)");
    EXPECT_EQ(record::recorded_text("frame%04d\x1b.png", 3),
              "recorded 'frame%04d\\e.png': 0.04 s of the demo (3 frames)");
}

}  // namespace
