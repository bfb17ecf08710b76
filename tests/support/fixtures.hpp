// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Small data sets and helpers for tests of every layer: a temporary
// directory, the six data files built from bytes, and test pictures. Tests
// of the demo's drawing add support/drawing.hpp, tests that run the demo
// support/recording.hpp.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/read_file.hpp"
#include "pc/picture.hpp"

namespace testing_support {

using Bytes = files::Bytes;

// A fresh directory under the system's temporary directory, removed with all
// its files when the object goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

void write_file(const std::filesystem::path& path, const files::Bytes& bytes);
files::Bytes read_file(const std::filesystem::path& path);
// The names of the entries of `dir`, sorted.
std::vector<std::string> names_in(const std::filesystem::path& dir);

// A regular file of `bytes` bytes that starts with `start`; the rest reads
// as zeros and takes no room on the disk.
void write_sparse_file(const std::filesystem::path& path, const files::Bytes& start,
                       uintmax_t bytes);

// A scroll text of `length` bytes (9 or more) that the demo can show: a word
// at each end, spaces between and the restart z last; without a NUL.
files::Bytes long_scroll_text(size_t length);
// How every way a text comes in refuses one longer than the demo's reader
// reaches.
inline constexpr std::string_view TEXT_TOO_LONG =
    "the text is longer than the 32768 bytes a scroll text can have (the demo's place in it "
    "is 16 bits)";
inline constexpr std::string_view TEXT_WITHOUT_Z =
    "the text must end with the letter z, which restarts the text";

// One glyph of a font file: points as (x, y) before the +15 bias, segments as index pairs.
struct GlyphSpec {
    std::vector<std::pair<int, int>> points;
    std::vector<std::pair<int, int>> segments;
};
// A ZEP.QX1 image: 4 header bytes, then the 64 glyphs (missing ones empty).
files::Bytes font_file(const std::vector<GlyphSpec>& glyphs);
// A ZEP.QX2 image with 1000 sin and 1000 cos rounded to the nearest integer.
files::Bytes rotation_file();
// A logo file coding a whole frame of one colour with runs.
files::Bytes solid_logo_file(uint8_t colour);

struct DataSet {
    files::Bytes font = font_file({});
    files::Bytes rotation = rotation_file();
    std::array<files::Bytes, 4> logos{solid_logo_file(0), solid_logo_file(0), solid_logo_file(0),
                                      solid_logo_file(0)};
};
// Writes ZEP.QX1 .. ZEP.QX6 into `dir`.
void write_data_set(const std::filesystem::path& dir, const DataSet& data);

// A picture whose colour changes along both axes at different rates, so a
// swapped axis, a lost row or a shifted column shows.
pc::Picture pattern(int seed);

// Count of pixels of one colour in a picture.
int count_colour(const pc::Picture& picture, uint8_t colour);

}  // namespace testing_support
