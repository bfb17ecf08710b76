// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// A scroll text file as the loaders take it: with or without its NUL, up to
// the last place the reader's 16-bit index reaches and not one byte more,
// judged from its start however large the file, and the longest texts played
// through their restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "errors/errors.hpp"
#include "run/scroll_text_file.hpp"
#include "support/fixtures.hpp"
#include "support/recording.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::Bytes;
using testing_support::long_scroll_text;
using testing_support::TempDir;

Bytes with_nul(Bytes bytes) {
    bytes.push_back(0);
    return bytes;
}

// The loader's text, or its message when it refuses the file.
struct Loaded {
    Bytes text;
    std::string refusal;
};

Loaded load(const fs::path& path) {
    try {
        return {run::load_scroll_text_file(path), ""};
    } catch (const errors::InputError& error) {
        return {{}, error.what()};
    }
}

struct FileCase {
    const char* what;
    Bytes file;
    Bytes text;                // what the demo gets, with its NUL, when taken
    std::string_view refusal;  // else why not
};

TEST(ScrollTextFile, TakesTextsUpToTheLastPlaceTheReaderReachesWithOrWithoutTheirNul) {
    using testing_support::TEXT_TOO_LONG;
    using testing_support::TEXT_WITHOUT_Z;
    const FileCase cases[] = {
        {"only z", {'z'}, {'z', 0}, ""},
        {"only z and its NUL", {'z', 0}, {'z', 0}, ""},
        {"32767", long_scroll_text(32767), with_nul(long_scroll_text(32767)), ""},
        {"32767 and its NUL", with_nul(long_scroll_text(32767)), with_nul(long_scroll_text(32767)),
         ""},
        {"32768", long_scroll_text(32768), with_nul(long_scroll_text(32768)), ""},
        {"32768 and its NUL", with_nul(long_scroll_text(32768)), with_nul(long_scroll_text(32768)),
         ""},
        {"32769", long_scroll_text(32769), {}, TEXT_TOO_LONG},
        {"32769 and its NUL", with_nul(long_scroll_text(32769)), {}, TEXT_TOO_LONG},
        {"32768 and two NULs", with_nul(with_nul(long_scroll_text(32768))), {}, TEXT_TOO_LONG},
        {"32768, a NUL and a byte",
         [] {
             Bytes file = with_nul(long_scroll_text(32768));
             file.push_back('z');
             return file;
         }(),
         {},
         TEXT_TOO_LONG},
        {"empty", {}, {}, TEXT_WITHOUT_Z},
        {"only a NUL", {0}, {}, TEXT_WITHOUT_Z},
        {"z and two NULs", {'z', 0, 0}, {}, TEXT_WITHOUT_Z},
        {"no z", {'H', 'I'}, {}, TEXT_WITHOUT_Z},
    };
    TempDir dir;
    for (const FileCase& c : cases) {
        testing_support::write_file(dir / "text", c.file);
        const Loaded loaded = load(dir / "text");
        EXPECT_EQ(loaded.text, c.text) << c.what;
        EXPECT_EQ(loaded.refusal,
                  c.refusal.empty() ? "" : (dir / "text").string() + ": " + std::string(c.refusal))
            << c.what;
    }
}

TEST(ScrollTextFile, AHugeFileOrAnEndlessDeviceIsRefusedFromItsStart) {
    // Given a 4 GiB file (sparse) that starts with the longest text, and a
    // device that never ends
    TempDir dir;
    testing_support::write_sparse_file(dir / "huge", long_scroll_text(32768), uintmax_t{1} << 32);
    // Then each is too long, said as for one byte more
    for (const fs::path& path : {dir / "huge", fs::path("/dev/zero")}) {
        EXPECT_EQ(load(path).refusal,
                  path.string() + ": " + std::string(testing_support::TEXT_TOO_LONG));
    }
}

TEST(ScrollTextFile, TheLongestTextsPlayThroughTheirRestart) {
    TempDir dir;
    testing_support::write_data_set(dir.path(), testing_support::DataSet{});
    for (const size_t length : {size_t{32767}, size_t{32768}}) {
        // Given the text from its file, played at top speed until after its z
        testing_support::write_file(dir / "text", with_nul(long_scroll_text(length)));
        const Bytes text = run::load_scroll_text_file(dir / "text");
        const auto last = static_cast<int16_t>(length - 1);  // the z's place
        // (a row of letters takes 35 pixels, the top speed moves it 32 a frame)
        const int frames = static_cast<int>(length) * 35 / 32 + 200;
        const std::vector<int16_t> places =
            testing_support::record(dir.path(), frames, testing_support::top_speed_keys(), &text,
                                    frames)
                .text_places;
        // Then the reader stays within the text, reaches the z and reads it,
        // and goes on with the first bytes again
        EXPECT_EQ(*std::min_element(places.begin(), places.end()), 0) << length;
        EXPECT_EQ(*std::max_element(places.begin(), places.end()), last) << length;
        const auto at_z = std::find(places.begin(), places.end(), last);
        ASSERT_NE(at_z, places.end()) << length;
        std::vector<int16_t> after;  // the places it takes next, each once
        for (auto place = at_z; place != places.end(); ++place) {
            if (after.empty() || after.back() != *place) after.push_back(*place);
        }
        ASSERT_GE(after.size(), 4u) << length;
        EXPECT_EQ(std::vector<int16_t>(after.begin(), after.begin() + 4),
                  (std::vector<int16_t>{last, 0, 1, 2}))
            << length;
    }
}

}  // namespace
