// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The picture arithmetic every output shares: where the picture lies in a
// target, the sharp enlargement and the two-frame blend.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "pc/screen_picture.hpp"
#include "picture/picture_area.hpp"
#include "picture/picture_blend.hpp"
#include "picture/sharp_scaler.hpp"
#include "support/fixtures.hpp"
#include "support/picture_reference.hpp"

namespace {

using picture::PictureArea;
using picture::SharpScaler;
using testing_support::compare_with_reference;
using testing_support::Likeness;
using testing_support::pattern;
using testing_support::xrgb_palette;

TEST(PictureFit, FourToThreeOrSixteenToTenCentredInTheTarget) {
    struct Case {
        int width, height;
        bool keep_aspect;
        PictureArea expected;
    };
    const Case cases[] = {
        {640, 480, true, {0, 0, 640, 480}},       {1000, 600, true, {100, 0, 800, 600}},
        {640, 600, true, {0, 60, 640, 480}},      {640, 480, false, {0, 40, 640, 400}},
        {1920, 1080, true, {240, 0, 1440, 1080}}, {1, 1, true, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        const PictureArea area = picture::fit_picture(c.width, c.height, c.keep_aspect);
        EXPECT_EQ(area.x, c.expected.x) << c.width << "x" << c.height;
        EXPECT_EQ(area.y, c.expected.y) << c.width << "x" << c.height;
        EXPECT_EQ(area.width, c.expected.width) << c.width << "x" << c.height;
        EXPECT_EQ(area.height, c.expected.height) << c.width << "x" << c.height;
    }
}

TEST(SharpScaler, MatchesWholeFactorNearestThenLinearScaling) {
    struct Size {
        int width, height;
        bool keep_aspect;
    };
    const Size sizes[] = {{640, 480, true}, {960, 720, true},   {1000, 700, true},
                          {333, 250, true}, {2000, 1000, true}, {700, 437, false}};
    const pc::Picture picture = pattern(5);
    for (const Size& size : sizes) {
        SharpScaler scaler;
        scaler.resize(size.width, size.height, size.keep_aspect);
        scaler.set_palette(xrgb_palette());
        std::vector<uint32_t> target(static_cast<size_t>(size.width) * size.height, 0x12345678);
        scaler.draw(picture, reinterpret_cast<uint8_t*>(target.data()), size.width * 4);
        const Likeness likeness =
            compare_with_reference(target, size.width, size.height, scaler.area(), picture);
        // weights in 256ths and a rounding in each pass: two steps at most
        EXPECT_LE(likeness.worst, 2) << size.width << "x" << size.height;
        EXPECT_EQ(likeness.bars_wrong, 0) << size.width << "x" << size.height;
        ASSERT_EQ(scaler.changed().size(), 1u);
        EXPECT_EQ(scaler.changed()[0].width, size.width);
        EXPECT_EQ(scaler.changed()[0].height, size.height);
    }
}

TEST(SharpScaler, RedrawsOnlyWhatChangedAndEndsAsAFullDrawWould) {
    const int width = 1000, height = 700;
    pc::Picture first = pattern(2);
    pc::Picture second = first;
    // two small changes far apart, and one pixel at the right edge
    for (int x = 40; x < 47; ++x) second[10 * 320 + x] = 15;
    second[150 * 320 + 200] ^= 7;
    second[199 * 320 + 319] ^= 1;

    SharpScaler scaler;
    scaler.resize(width, height, true);
    scaler.set_palette(xrgb_palette());
    std::vector<uint32_t> target(static_cast<size_t>(width) * height);
    scaler.draw(first, reinterpret_cast<uint8_t*>(target.data()), width * 4);
    const std::vector<uint32_t> before = target;
    scaler.draw(second, reinterpret_cast<uint8_t*>(target.data()), width * 4);

    SharpScaler fresh;
    fresh.resize(width, height, true);
    fresh.set_palette(xrgb_palette());
    std::vector<uint32_t> full(target.size());
    fresh.draw(second, reinterpret_cast<uint8_t*>(full.data()), width * 4);
    EXPECT_TRUE(target == full);

    // every pixel that differs lies in a reported rectangle, and they are small
    std::vector<bool> reported(target.size(), false);
    long area = 0;
    for (const SharpScaler::Rect& rect : scaler.changed()) {
        area += static_cast<long>(rect.width) * rect.height;
        for (int y = rect.y; y < rect.y + rect.height; ++y) {
            for (int x = rect.x; x < rect.x + rect.width; ++x) {
                reported[static_cast<size_t>(y) * width + x] = true;
            }
        }
    }
    int unreported = 0;
    for (size_t i = 0; i < target.size(); ++i) unreported += target[i] != before[i] && !reported[i];
    EXPECT_EQ(unreported, 0);
    EXPECT_LT(area, width * height / 20);

    // and the same picture once more changes nothing
    scaler.draw(second, reinterpret_cast<uint8_t*>(target.data()), width * 4);
    EXPECT_TRUE(scaler.changed().empty());
}

TEST(SharpScaler, PicturesShownSmallerOrLargerRedrawTheirChangesAsAFullDrawWould) {
    // Below 320 wide some source columns reach no target column, and their
    // neighbours' reach must cover what changed; above it, each block of the
    // source reaches several columns, some blended with the next block's.
    struct Size {
        int width, height;
        bool keep_aspect;
    };
    const Size sizes[] = {{160, 100, true}, {200, 150, true}, {161, 101, false},
                          {333, 250, true}, {960, 720, true}, {1285, 803, false}};
    for (const Size& size : sizes) {
        SharpScaler scaler;
        scaler.resize(size.width, size.height, size.keep_aspect);
        scaler.set_palette(xrgb_palette());
        std::vector<uint32_t> target(static_cast<size_t>(size.width) * size.height);
        pc::Picture picture = pattern(4);
        scaler.draw(picture, reinterpret_cast<uint8_t*>(target.data()), size.width * 4);
        for (int step = 0; step < 24; ++step) {
            // a short run and a lone pixel that move across the picture,
            // through block edges and both ends of the rows
            const int y = (step * 37) % pc::SCREEN_HEIGHT;
            const int x = (step * 53) % (pc::SCREEN_WIDTH - 5);
            for (int i = 0; i < 5; ++i) picture[y * pc::SCREEN_WIDTH + x + i] ^= 9;
            picture[((step * 11) % pc::SCREEN_HEIGHT) * pc::SCREEN_WIDTH + (step * 29) % 320] ^= 6;
            scaler.draw(picture, reinterpret_cast<uint8_t*>(target.data()), size.width * 4);

            SharpScaler fresh;
            fresh.resize(size.width, size.height, size.keep_aspect);
            fresh.set_palette(xrgb_palette());
            std::vector<uint32_t> full(target.size());
            fresh.draw(picture, reinterpret_cast<uint8_t*>(full.data()), size.width * 4);
            ASSERT_TRUE(target == full) << size.width << "x" << size.height << " step " << step;
        }
    }
}

// --- Two frames on one refresh ------------------------------------------------------

TEST(PictureBlend, EachFrameGivesItsShareOfEveryChannel) {
    // Given a newer frame in light red (FF5555) and an older one in blue (0000AA)
    pc::Picture newer{};
    pc::Picture older{};
    newer.fill(12);
    older.fill(1);
    struct Case {
        uint16_t weight;
        uint32_t expected;
    };
    const Case cases[] = {
        {256, 0xFF5555},  // all newer
        {0, 0x0000AA},    // all older
        {128, 0x802B80},  // halves, rounded: (FF+00)/2, (55+00)/2, (55+AA)/2
        {64, 0x401595},   // a quarter newer: 40, 15, 95
    };
    for (const Case& c : cases) {
        picture::XrgbPicture mixed{};
        // When they are blended with the newer frame's share
        picture::blend_pictures(newer, older, c.weight, mixed);
        // Then every pixel has that share of each channel
        EXPECT_EQ(mixed.front() & 0xFFFFFF, c.expected) << c.weight;
        EXPECT_EQ(mixed.back(), mixed.front()) << c.weight;
    }
}

}  // namespace
