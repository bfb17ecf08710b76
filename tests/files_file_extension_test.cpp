// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// A file's kind is told by its extension whatever its case.
#include <gtest/gtest.h>

#include <string>

#include "files/file_extension.hpp"

namespace {

TEST(FileExtension, IsTheLastDotsPartInLowerCase) {
    struct Case {
        const char* path;
        const char* extension;
    };
    for (const Case c : {Case{"demo.mp4", ".mp4"}, Case{"DIR.V2/Demo.MP4", ".mp4"},
                         Case{"a.tar.GZ", ".gz"}, Case{"x%04d.Png", ".png"}, Case{"noext", ""},
                         Case{"dir.d/noext", ""}, Case{".hidden", ""}}) {
        EXPECT_EQ(files::lowercase_extension(c.path), c.extension) << c.path;
    }
}

}  // namespace
