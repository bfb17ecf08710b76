// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "support/fixtures.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testing_support {

// Builds test data as byte vectors in memory and moves it to and from disk. The file builders each
// return one complete file image, write_data_set stores six such images under the names the demo
// uses, and a TempDir can hold them until it is destroyed. What cannot be created, opened or
// written throws, so a test stops at its broken fixture.
TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zep-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The overload with an error code reports a failed removal there instead of throwing, since an
    // exception leaving a destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void write_file(const std::filesystem::path& path, const files::Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so this one check covers it too.
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

void write_sparse_file(const std::filesystem::path& path, const files::Bytes& start,
                       uintmax_t bytes) {
    write_file(path, start);
    // Growing the file adds the zeros; a size below the length of the start would cut it instead.
    std::filesystem::resize_file(path, bytes);
}

files::Bytes long_scroll_text(size_t length) {
    const std::string first = "HELLO";
    const std::string last = "BYEz";
    if (length < first.size() + last.size()) throw std::invalid_argument("too short a text");
    files::Bytes text(first.begin(), first.end());
    // Leaves room for the last word, so the total is exact: a length of 12 gives 5 letters, 3
    // spaces and 4 letters.
    text.resize(length - last.size(), ' ');
    text.insert(text.end(), last.begin(), last.end());
    return text;
}

files::Bytes read_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path.string());
    return files::Bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

files::Bytes font_file(const std::vector<GlyphSpec>& glyphs) {
    files::Bytes bytes{'Z', 'F', 'N', 'T'};
    for (size_t g = 0; g < 64; ++g) {
        // An empty glyph still takes two zero counts, points then segments, as a reader finds the
        // next glyph only by these counts.
        if (g >= glyphs.size()) {
            bytes.push_back(0);
            bytes.push_back(0);
            continue;
        }
        const GlyphSpec& glyph = glyphs[g];
        bytes.push_back(static_cast<uint8_t>(glyph.points.size()));
        for (const auto& [x, y] : glyph.points) {
            // The bias makes small negative coordinates fit a byte: -15 is stored as 0 and 15 as
            // 30.
            bytes.push_back(static_cast<uint8_t>(x + 15));
            bytes.push_back(static_cast<uint8_t>(y + 15));
        }
        bytes.push_back(static_cast<uint8_t>(glyph.segments.size()));
        for (const auto& [first, second] : glyph.segments) {
            bytes.push_back(static_cast<uint8_t>(first));
            bytes.push_back(static_cast<uint8_t>(second));
        }
    }
    return bytes;
}

files::Bytes rotation_file() {
    files::Bytes bytes{'S', 'I', 'N', 'E'};
    // Stores two's complement with the low byte first: -1000 is 0xFC18 and goes out as 18 FC.
    const auto put_word = [&bytes](long value) {
        const auto word = static_cast<uint16_t>(static_cast<int16_t>(value));
        bytes.push_back(static_cast<uint8_t>(word & 0xFF));
        bytes.push_back(static_cast<uint8_t>(word >> 8));
    };
    for (int d = 0; d < 360; ++d) {
        const double radians = d * 3.14159265358979323846 / 180.0;
        put_word(std::lround(1000.0 * std::sin(radians)));
        put_word(std::lround(1000.0 * std::cos(radians)));
    }
    return bytes;
}

files::Bytes solid_logo_file(uint8_t colour) {
    files::Bytes bytes;
    for (int plane = 3; plane >= 0; --plane) {
        const uint8_t value = ((colour >> plane) & 1) ? 0xFF : 0x00;
        int left = 8000;
        while (left > 0) {
            // The run length is one byte, so a plane of 8000 bytes takes 31 runs of 255 and one of
            // 95.
            const int run = left > 255 ? 255 : left;
            bytes.insert(bytes.end(), {0x01, static_cast<uint8_t>(run), value});
            left -= run;
        }
    }
    return bytes;
}

void write_data_set(const std::filesystem::path& dir, const DataSet& data) {
    write_file(dir / "ZEP.QX1", data.font);
    write_file(dir / "ZEP.QX2", data.rotation);
    for (int i = 0; i < 4; ++i) {
        write_file(dir / ("ZEP.QX" + std::to_string(3 + i)), data.logos[static_cast<size_t>(i)]);
    }
}

pc::Picture pattern(int seed) {
    pc::Picture picture{};
    for (int y = 0; y < pc::SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < pc::SCREEN_WIDTH; ++x) {
            // Seven columns to the right add 3 and seven rows down add 5, before the mask keeps
            // the colour within 0 to 15.
            picture[static_cast<size_t>(y * pc::SCREEN_WIDTH + x)] =
                static_cast<uint8_t>(((x * 3 + y * 5) / 7 + seed) & 0x0F);
        }
    }
    return picture;
}

int count_colour(const pc::Picture& picture, uint8_t colour) {
    int count = 0;
    for (uint8_t pixel : picture) count += pixel == colour ? 1 : 0;
    return count;
}

std::vector<std::string> names_in(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no set order, so tests could not compare the names without this.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testing_support
