// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The recorders' colour conversions (YUV planes, RGB rows): every vector
// path this CPU runs against the plain one, byte for byte, at the sizes the
// recorders write and at odd ones, in 16 colours and in a blend's 256; and
// the plain one's block means.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pc/screen_picture.hpp"
#include "pc/simd_path.hpp"
#include "picture/frame_map.hpp"
#include "picture/rgb_rows.hpp"
#include "picture/yuv_planes.hpp"

namespace {

using pc::SimdPath;
using picture::FrameMap;

constexpr uint8_t UNTOUCHED = 0xEE;  // what the conversions must not write over
constexpr size_t ROW_PADDING = 7;    // bytes past each row, as FFmpeg's planes have

// Colour indices anywhere in 0-255: a 16-colour conversion takes them
// modulo 16, as the demo's pictures only ever hold 0-15.
pc::Picture random_indices(unsigned seed) {
    std::mt19937 random(seed);
    pc::Picture picture{};
    for (uint8_t& index : picture) index = static_cast<uint8_t>(random());
    return picture;
}

// Distinctive, unequal values for each colour, chroma up to 240 x 64.
picture::YuvColours yuv_colours(int count) {
    picture::YuvColours colours;
    colours.count = count;
    for (int i = 0; i < count; ++i) {
        colours.luma[i] = static_cast<uint8_t>(16 + (i * 37) % 220);
        colours.cb64[i] = static_cast<uint16_t>(64 * 16 + (i * 977) % (224 * 64 + 1));
        colours.cr64[i] = static_cast<uint16_t>(64 * 240 - (i * 613) % (224 * 64 + 1));
    }
    return colours;
}

picture::RgbColours rgb_colours(int count) {
    picture::RgbColours colours;
    colours.count = count;
    for (int i = 0; i < count; ++i) {
        colours.rgb[i] = {static_cast<uint8_t>(i * 11 + 1), static_cast<uint8_t>(i * 53 + 2),
                          static_cast<uint8_t>(255 - i * 7)};
    }
    return colours;
}

struct Buffer {
    std::vector<uint8_t> bytes;
    picture::Plane plane;
    Buffer(size_t row_bytes, int rows)
        : bytes((row_bytes + ROW_PADDING) * static_cast<size_t>(rows), UNTOUCHED),
          plane{bytes, row_bytes + ROW_PADDING} {}
};

struct Yuv {
    Buffer luma, cb, cr;
    explicit Yuv(const FrameMap& map)
        : luma(static_cast<size_t>(map.width()), map.height()),
          cb(static_cast<size_t>(map.width() + 1) / 2, (map.height() + 1) / 2),
          cr(static_cast<size_t>(map.width() + 1) / 2, (map.height() + 1) / 2) {}
    picture::YuvPlanes planes() const { return {luma.plane, cb.plane, cr.plane}; }
};

Yuv yuv_of(const pc::Picture& indices, const picture::YuvColours& colours, const FrameMap& map,
           SimdPath path) {
    Yuv yuv(map);
    picture::fill_yuv_planes(indices, colours, map, yuv.planes(), path);
    return yuv;
}

struct Size {
    int width, height;
};
// The recorders' sizes (2x2 by default, 1x1, 3x3, 5x6, the chat preset's
// 640x480, 10x12 of the site preset) and odd ones, down to a pixel.
const Size SIZES[] = {{640, 400}, {320, 200}, {960, 600},   {1600, 1200}, {960, 400},
                      {320, 600}, {640, 480}, {3200, 2400}, {321, 201},   {641, 399},
                      {33, 7},    {1, 1},     {2, 3},       {1000, 700},  {5120, 3200}};

std::string name(Size size, SimdPath path) {
    return std::to_string(size.width) + "x" + std::to_string(size.height) + " " +
           std::string(pc::simd_path_name(path));
}

TEST(ColourConversion, EveryVectorPathWritesTheYuvPlanesThePlainOneDoes) {
    const auto paths = pc::simd_paths();
    ASSERT_EQ(paths.front(), SimdPath::Plain);
    // Random pixels, then the demo's kind of picture: runs of one colour;
    // in 16 colours and in a blend's 256.
    pc::Picture runs{};
    for (size_t i = 0; i < runs.size(); ++i) runs[i] = static_cast<uint8_t>((i / 13) % 16);
    for (const int count : {picture::PALETTE_COLOURS, picture::PAIR_COLOURS}) {
        const picture::YuvColours colours = yuv_colours(count);
        for (const pc::Picture& indices : {random_indices(25), runs}) {
            for (const Size size : SIZES) {
                const FrameMap map(size.width, size.height);
                const Yuv plain = yuv_of(indices, colours, map, SimdPath::Plain);
                for (const SimdPath path : paths) {
                    const std::string what = name(size, path) + " " + std::to_string(count);
                    const Yuv yuv = yuv_of(indices, colours, map, path);
                    EXPECT_EQ(yuv.luma.bytes, plain.luma.bytes) << what;
                    EXPECT_EQ(yuv.cb.bytes, plain.cb.bytes) << what;
                    EXPECT_EQ(yuv.cr.bytes, plain.cr.bytes) << what;
                }
            }
        }
    }
}

TEST(ColourConversion, EveryVectorPathWritesTheRgbRowsThePlainOneDoes) {
    const pc::Picture indices = random_indices(2025);
    for (const int count : {picture::PALETTE_COLOURS, picture::PAIR_COLOURS}) {
        const picture::RgbColours colours = rgb_colours(count);
        for (const Size size : SIZES) {
            const FrameMap map(size.width, size.height);
            Buffer plain(3 * static_cast<size_t>(size.width), size.height);
            picture::fill_rgb_rows(indices, colours, map, plain.plane, SimdPath::Plain);
            for (const SimdPath path : pc::simd_paths()) {
                Buffer rgb(3 * static_cast<size_t>(size.width), size.height);
                picture::fill_rgb_rows(indices, colours, map, rgb.plane, path);
                EXPECT_EQ(rgb.bytes, plain.bytes) << name(size, path) << " " << count;
            }
        }
    }
}

// Luma is the pixel's colour's; a colour difference the mean of its 2x2
// block of the enlarged picture, rounded once, an odd edge counting its last
// column and row twice. 16 colours take an index modulo 16, 256 (a blend's
// pairs) as it is.
TEST(ColourConversion, LumaPerPixelAndColourDifferencesAsTheMeanOfEachBlock) {
    struct Case {
        int count;
        Size size;
    };
    const Case cases[] = {{16, {960, 200}}, {16, {961, 201}}, {256, {960, 200}},
                          {256, {319, 5}},  {16, {640, 400}}, {256, {640, 480}}};
    const pc::Picture indices = random_indices(7);
    for (const Case& c : cases) {
        const picture::YuvColours colours = yuv_colours(c.count);
        const auto colour = [&](int x, int y) {
            const FrameMap map(c.size.width, c.size.height);
            const int index = indices[static_cast<size_t>(map.source_row(y) * pc::SCREEN_WIDTH +
                                                          map.source_column(x))] %
                              c.count;
            return index;
        };
        const FrameMap map(c.size.width, c.size.height);
        for (const SimdPath path : pc::simd_paths()) {
            const Yuv yuv = yuv_of(indices, colours, map, path);
            const std::string what = name(c.size, path) + " " + std::to_string(c.count);
            for (const int y : {0, 1, c.size.height - 1}) {
                for (const int x : {0, 2, 3, c.size.width - 1}) {
                    EXPECT_EQ(yuv.luma.plane.row(y)[x], colours.luma[colour(x, y)]) << what;
                }
            }
            const int last_x = c.size.width - 1;
            const int last_y = c.size.height - 1;
            for (const int cy : {0, (c.size.height + 1) / 2 - 1}) {
                for (const int cx : {0, 1, (c.size.width + 1) / 2 - 1}) {
                    int cb = 0;
                    int cr = 0;
                    for (const int y : {2 * cy, std::min(2 * cy + 1, last_y)}) {
                        for (const int x : {2 * cx, std::min(2 * cx + 1, last_x)}) {
                            cb += colours.cb64[colour(x, y)];
                            cr += colours.cr64[colour(x, y)];
                        }
                    }
                    EXPECT_EQ(yuv.cb.plane.row(cy)[cx], (cb + 128) / 256) << what;
                    EXPECT_EQ(yuv.cr.plane.row(cy)[cx], (cr + 128) / 256) << what;
                }
            }
        }
    }
}

TEST(ColourConversion, RgbRowsHoldEachPixelsColourAndNothingPastTheRow) {
    const pc::Picture indices = random_indices(11);
    for (const int count : {16, 256}) {
        const picture::RgbColours colours = rgb_colours(count);
        const FrameMap map(962, 3);
        for (const SimdPath path : pc::simd_paths()) {
            Buffer rgb(3 * 962, 3);
            picture::fill_rgb_rows(indices, colours, map, rgb.plane, path);
            for (const int y : {0, 2}) {
                for (const int x : {0, 1, 2, 3, 500, 961}) {
                    const pc::Rgb expected =
                        colours.rgb[indices[static_cast<size_t>(map.source_row(y) * 320 +
                                                                map.source_column(x))] %
                                    count];
                    const uint8_t* pixel = rgb.plane.row(y) + 3 * x;
                    EXPECT_EQ(pixel[0], expected.r) << x << " " << count;
                    EXPECT_EQ(pixel[1], expected.g) << x << " " << count;
                    EXPECT_EQ(pixel[2], expected.b) << x << " " << count;
                }
                for (size_t pad = 0; pad < ROW_PADDING; ++pad) {
                    EXPECT_EQ(rgb.plane.row(y)[3 * 962 + pad], UNTOUCHED);
                }
            }
        }
    }
}

}  // namespace
