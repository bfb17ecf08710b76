// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The web page's GIFs (picture/gif_bytes, for a module without giflib) are
// zeptool's byte for byte: the same frames written by zeptool's GIF writer
// (giflib) and by picture/gif_bytes make the same file, for pictures that
// change a little, a lot (past the LZW table's 4096 codes) or not at all.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "pc/screen_picture.hpp"
#include "picture/frame_map.hpp"
#include "picture/gif_bytes.hpp"
#include "picture/gif_frame.hpp"
#include "record/gif_timing.hpp"
#include "record/gif_writer.hpp"
#include "support/fixtures.hpp"

namespace {

using Pictures = std::vector<pc::Picture>;

// The sequence calls its lambda with each frame and the lambda appends to bytes, so the start must
// be in bytes before the first add and the end may go in only after finish.
std::vector<uint8_t> page_gif(const Pictures& pictures, picture::Scale scale) {
    const picture::FrameMap map(pc::SCREEN_WIDTH * scale.x, pc::SCREEN_HEIGHT * scale.y);
    std::vector<uint8_t> bytes;
    picture::append_gif_start(bytes, map.width(), map.height(), picture::gif_aspect_byte(scale));
    picture::GifSequence sequence([&](picture::GifFrame frame) {
        picture::append_gif_frame(bytes, picture::gif_frame_image(map, frame));
    });
    // The step is applied here by hand: pictures at indices 0, step, 2 * step and so on are added,
    // each under its index in the full list.
    for (size_t i = 0; i < pictures.size(); ++i) {
        const auto index = static_cast<int64_t>(i);
        if (index % picture::GIF_DEFAULT_FRAME_STEP == 0) sequence.add(pictures[i], index);
    }
    // This is the count of all the pictures, including those the step passed over, not the number
    // added.
    sequence.finish(static_cast<int64_t>(pictures.size()));
    picture::append_gif_end(bytes);
    return bytes;
}

// Every picture goes to the writer, so its default GifTiming has to choose the same ones as
// GIF_DEFAULT_FRAME_STEP in page_gif for the files to match. The file is read after finish and
// before dir goes out of scope.
std::vector<uint8_t> zeptool_gif(const Pictures& pictures, picture::Scale scale) {
    testing_support::TempDir dir;
    const auto path = dir / "movie.gif";
    auto writer = record::open_gif_writer(path, scale, record::GifTiming());
    for (const pc::Picture& picture : pictures) writer->add_frame(picture);
    writer->finish();
    return testing_support::read_file(path);
}

pc::Picture filled(const std::function<uint8_t(int x, int y)>& colour) {
    pc::Picture picture{};
    for (int y = 0; y < pc::SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < pc::SCREEN_WIDTH; ++x) {
            // Pixels lie row by row, so (x, y) = (2, 1) is element SCREEN_WIDTH + 2.
            picture[static_cast<size_t>(y * pc::SCREEN_WIDTH + x)] = colour(x, y);
        }
    }
    return picture;
}

TEST(GifBytes, ThePagesGifIsZeptoolsByteForByte) {
    // The seed is fixed, so a failure can be repeated with the same noise.
    std::mt19937 random(34);
    std::uniform_int_distribution<int> colour(0, 15);
    // The noise is drawn once, so pictures that repeat it in a case are identical.
    const pc::Picture noise =
        filled([&](int, int) { return static_cast<uint8_t>(colour(random)); });
    const pc::Picture black = filled([](int, int) { return uint8_t{0}; });
    // A patch of four colours; every colour but 3 changed somewhere.
    const pc::Picture patch = filled([](int x, int y) {
        // Along a row from x = 100 the colours run 0, 1, 2, 4 and repeat; those of colour 0 equal
        // the black around them.
        return x >= 100 && x < 140 && y >= 50 && y < 53
                   ? static_cast<uint8_t>(x % 4 == 3 ? 4 : x % 4)
                   : uint8_t{0};
    });
    const pc::Picture stripes =
        filled([](int x, int y) { return static_cast<uint8_t>((x + y) % 16); });
    struct Case {
        std::string what;
        Pictures pictures;
        picture::Scale scale;
    };
    const std::vector<Case> cases{
        {"one frame", {black}, {1, 1}},
        {"a small change, then none", {black, black, patch, patch, patch, patch, patch}, {2, 2}},
        {"noise past the LZW table's end", {noise, noise, black, black, noise}, {2, 2}},
        {"every colour changed (no transparent colour)", {stripes, black, noise}, {5, 6}},
        {"a scale of another shape", {patch, black, stripes, stripes}, {3, 1}},
    };
    for (const Case& c : cases) {
        const auto page = page_gif(c.pictures, c.scale);
        const auto zeptool = zeptool_gif(c.pictures, c.scale);
        size_t first = 0;
        // If one file is the beginning of the other, this stops at the shorter one's size.
        while (first < page.size() && first < zeptool.size() && page[first] == zeptool[first])
            ++first;
        EXPECT_TRUE(page == zeptool) << c.what << ": " << page.size() << " bytes, zeptool's "
                                     << zeptool.size() << ", the first that differs at " << first;
    }
}

}  // namespace
