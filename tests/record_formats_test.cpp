// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Pictures and recordings of the demo: every format written by the real
// writers and read back (by libpng and giflib here, and by ImageMagick and
// ffprobe where they are installed), the atomic write, and zeptool record
// and shot end to end with their exit statuses.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "errors/errors.hpp"
#include "pc/screen_picture.hpp"
#include "pc/timing.hpp"
#include "picture/gif_frame.hpp"
#include "png/picture_png.hpp"
#include "record/gif_timing.hpp"
#include "record/number_pattern.hpp"
#include "record/open_frame_writer.hpp"
#include "support/fixtures.hpp"
#include "support/png_reading.hpp"
#include "support/program_run.hpp"

namespace {

namespace fs = std::filesystem;
using picture::Scale;
using testing_support::Bytes;
using testing_support::installed;
using testing_support::names_in;
using testing_support::pattern;
using testing_support::PngImage;
using testing_support::quoted;
using testing_support::read_png;
using testing_support::Shell;
using testing_support::shell;
using testing_support::TempDir;

// A black picture with one block of `colour` at (x, y): frames that differ
// only in a small rectangle.
pc::Picture block_at(int x, int y, uint8_t colour) {
    // Value-initialising sets every pixel to colour 0, so the block must be given another colour
    // to show.
    pc::Picture picture{};
    for (int dy = 0; dy < 9; ++dy) {
        // The block is 13 wide and 9 tall and is not clipped. It needs x of at most 307 and y of
        // at most 191: a larger x would run on into the next row, a larger y past the end of the
        // picture.
        for (int dx = 0; dx < 13; ++dx) picture[(y + dy) * pc::SCREEN_WIDTH + x + dx] = colour;
    }
    return picture;
}

// --- Reading GIF back with giflib ------------------------------------------------------

struct GifFrame {
    int left, top, width, height;
    // Hundredths of a second, the unit GIF stores delays in.
    int delay_cs;
    int disposal;
    int transparent;              // the colour that leaves the pixel beneath, or -1
    std::vector<uint8_t> canvas;  // the whole screen after this frame
};
// What a GIF holds once decoded. The palette is the file's global one and stays empty where there
// is none; aspect_byte is the raw header byte.
struct GifMovie {
    int width = 0;
    int height = 0;
    int aspect_byte = 0;
    std::vector<pc::Rgb> palette;
    bool loops_forever = false;
    std::vector<GifFrame> frames;
};

// Decodes the whole file with giflib, then paints the frames one over another as a viewer would,
// so that tests can compare whole screens although a frame may store only a small rectangle.
GifMovie read_gif(const fs::path& path) {
    GifMovie movie;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    EXPECT_NE(gif, nullptr) << path;
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
    // above and an empty movie goes back. Callers that index frames or palette therefore assert
    // the counts first.
    if (gif == nullptr) return movie;
    EXPECT_EQ(DGifSlurp(gif), GIF_OK);
    movie.width = gif->SWidth;
    movie.height = gif->SHeight;
    movie.aspect_byte = gif->AspectByte;
    if (gif->SColorMap != nullptr) {
        for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
            const GifColorType& c = gif->SColorMap->Colors[i];
            movie.palette.push_back({c.Red, c.Green, c.Blue});
        }
    }
    // 0xEE lies outside the 16 colours, so a pixel that no frame has painted cannot pass for a
    // correct one.
    std::vector<uint8_t> canvas(static_cast<size_t>(movie.width) * movie.height, 0xEE);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        // giflib keeps the application name and its data as two neighbouring blocks, so they are
        // examined in pairs and the loop stops one short of the end. The data is a 1 followed by a
        // 16-bit repeat count, where 0 means repeat forever.
        for (int e = 0; e + 1 < image.ExtensionBlockCount; ++e) {
            const ExtensionBlock& block = image.ExtensionBlocks[e];
            const ExtensionBlock& next = image.ExtensionBlocks[e + 1];
            if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                std::string(reinterpret_cast<const char*>(block.Bytes), 11) == "NETSCAPE2.0" &&
                next.ByteCount == 3 && next.Bytes[0] == 1 && next.Bytes[1] == 0 &&
                next.Bytes[2] == 0) {
                movie.loops_forever = true;
            }
        }
        GraphicsControlBlock control{};
        // For a frame without a control block giflib fills in its defaults: no delay and
        // NO_TRANSPARENT_COLOR.
        DGifSavedExtensionToGCB(gif, i, &control);
        const GifImageDesc& d = image.ImageDesc;
        // A transparent pixel leaves the one beneath.
        for (int y = 0; y < d.Height; ++y) {
            for (int x = 0; x < d.Width; ++x) {
                const GifByteType pixel = image.RasterBits[y * d.Width + x];
                // NO_TRANSPARENT_COLOR is -1, which no unsigned byte equals, so a frame without
                // transparency paints its whole rectangle.
                if (pixel == control.TransparentColor) continue;
                canvas[static_cast<size_t>(d.Top + y) * movie.width + d.Left + x] = pixel;
            }
        }
        // The canvas is copied into the frame, while the working one carries on to the next image.
        // It is not cleared between frames, which matches a disposal mode of DISPOSE_DO_NOT; the
        // mode is kept so that a test can check it.
        movie.frames.push_back({d.Left, d.Top, d.Width, d.Height, control.DelayTime,
                                control.DisposalMode, control.TransparentColor, canvas});
    }
    // Closing frees the images, extension blocks and colour map, so everything wanted from them
    // has been copied by now.
    DGifCloseFile(gif, &error);
    return movie;
}

// The picture as the GIF shows it by default: 640x480, columns doubled and
// rows taken at y * 200 / 480.
std::vector<uint8_t> at_640x480(const pc::Picture& picture) {
    std::vector<uint8_t> out(640 * 480);
    for (int y = 0; y < 480; ++y) {
        // Integer division repeats the rows unevenly: output rows 0 to 2 take source row 0, rows 3
        // and 4 take row 1, rows 5 to 7 take row 2. Every 5 source rows become 12.
        for (int x = 0; x < 640; ++x) out[y * 640 + x] = picture[(y * 200 / 480) * 320 + x / 2];
    }
    return out;
}

// Works in whole numbers, doubling both sides so that half the divisor can be added for rounding.
// For 7 frames: (502880000 + 25175000) / 50350000 is 10.49, cut to 10, where the exact time is
// 9.99.
int64_t centiseconds(int64_t frames) {
    // frames * 359200 / 25175000 seconds, rounded to hundredths.
    return (frames * 35920000 * 2 + 25175000) / (2 * 25175000);
}

// The writer is chosen by the output name and the format. finish() has to come last: a writer
// destroyed without it leaves no file.
void write_frames(const std::string& out, const std::vector<pc::Picture>& frames,
                  const record::RecordFormat& format = {}) {
    auto writer = record::open_frame_writer(out, format);
    for (const pc::Picture& frame : frames) writer->add_frame(frame);
    writer->finish();
}

// --- Single pictures ---------------------------------------------------------------

TEST(PngPicture, IsFourBitPalettedInTheDefaultColoursWithTheShapeOfItsPixels) {
    TempDir dir;
    const pc::Picture picture = pattern(3);
    // When one picture is saved
    png::save_picture_png(dir / "shot.png", picture);
    // Then it is a 4-bit paletted 320x200 PNG in the adapter's 16 colours
    const PngImage image = read_png(dir / "shot.png");
    EXPECT_EQ(image.width, 320u);
    EXPECT_EQ(image.height, 200u);
    EXPECT_EQ(image.bit_depth, 4);
    EXPECT_EQ(image.colour_type, PNG_COLOR_TYPE_PALETTE);
    ASSERT_EQ(image.palette.size(), 16u);
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(image.palette[i].r, pc::DEFAULT_PALETTE[i].r) << i;
        EXPECT_EQ(image.palette[i].g, pc::DEFAULT_PALETTE[i].g) << i;
        EXPECT_EQ(image.palette[i].b, pc::DEFAULT_PALETTE[i].b) << i;
    }
    // whose pixels are 5 wide to 6 tall (pHYs gives pixels per unit: 6 across, 5 down)
    EXPECT_EQ(image.phys_x, 6u);
    EXPECT_EQ(image.phys_y, 5u);
    // With the unit unknown, the two numbers above give only a ratio, not a physical size.
    EXPECT_EQ(image.phys_unit, PNG_RESOLUTION_UNKNOWN);
    // The decoded picture holds one colour number per byte, like pc::Picture, although the file
    // packs two pixels into a byte.
    EXPECT_TRUE(std::equal(image.pixels.begin(), image.pixels.end(), picture.begin()));
    // and nothing but the picture is left in the directory
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"shot.png"});
}

TEST(PngPicture, ScalingEnlargesEveryPixelByWholeFactorsAndKeepsTheShape) {
    struct Case {
        Scale scale;
        png_uint_32 width, height, phys_x, phys_y;
    };
    // The pixel densities are 6 * x to 5 * y in lowest terms. A scale of 3x1 gives 18 to 5; 1x4
    // gives 6 to 20, which is 3 to 10; 5x6 gives 30 to 30, which is 1 to 1.
    const Case cases[] = {
        {{5, 6}, 1600, 1200, 1, 1},  // 4:3 with square pixels
        {{2, 2}, 640, 400, 6, 5},
        {{3, 1}, 960, 200, 18, 5},
        {{1, 4}, 320, 800, 3, 10},
    };
    TempDir dir;
    const pc::Picture picture = pattern(11);
    for (const Case& c : cases) {
        // The same name is used for each scale, so from the second case on the save also has to
        // replace an existing picture.
        const fs::path path = dir / "scaled.png";
        png::save_picture_png(path, picture, c.scale);
        const PngImage image = read_png(path);
        // The size must hold before the pixels are compared, since the loops below take their
        // bounds from the picture that was read.
        ASSERT_EQ(image.width, c.width) << c.scale.x << "x" << c.scale.y;
        ASSERT_EQ(image.height, c.height);
        EXPECT_EQ(image.phys_x, c.phys_x);
        EXPECT_EQ(image.phys_y, c.phys_y);
        // Mismatches are counted and reported once; a wrong 1600x1200 picture could otherwise
        // print nearly two million failures.
        int wrong = 0;
        for (png_uint_32 y = 0; y < image.height; ++y) {
            for (png_uint_32 x = 0; x < image.width; ++x) {
                const uint8_t expected =
                    picture[(y / c.scale.y) * pc::SCREEN_WIDTH + x / c.scale.x];
                wrong += image.pixels[y * image.width + x] != expected;
            }
        }
        EXPECT_EQ(wrong, 0) << c.scale.x << "x" << c.scale.y;
    }
}

TEST(PngPicture, ImageMagickSeesItsSizeDepthPaletteAndPixelShape) {
    if (!installed("identify")) GTEST_SKIP() << "ImageMagick is not installed";
    TempDir dir;
    png::save_picture_png(dir / "a.png", pattern(1));
    png::save_picture_png(dir / "b.png", pattern(1), {5, 6});
    // The single quotes keep the shell from splitting the format at its spaces or expanding the
    // brackets.
    const std::string format =
        "'%m %w %h %x %y %[png:IHDR.bit-depth-orig] %[png:IHDR.color-type-orig]'";
    // After the type and size come the densities 6 and 5, the bit depth 4, and colour type 3,
    // which is PNG's number for a paletted picture.
    EXPECT_EQ(shell("identify -format " + format + " " + quoted(dir / "a.png")).out,
              "PNG 320 200 6 5 4 3");
    EXPECT_EQ(shell("identify -format " + format + " " + quoted(dir / "b.png")).out,
              "PNG 1600 1200 1 1 4 3");
}

TEST(NumberedPng, TakesTheFirstFreeNumberAndNeverReplacesAFile) {
    TempDir dir;
    // These are not PNG data, yet their numbers count as taken. Their odd contents also show
    // afterwards whether either file was touched.
    testing_support::write_file(dir / "zep-0001.png", {'o', 'n', 'e'});
    testing_support::write_file(dir / "zep-0003.png", {'t', 'h', 'r', 'e', 'e'});
    // When two screenshots are saved
    const fs::path first = png::save_numbered_picture_png(dir.path(), "zep-", pattern(2));
    // The second save depends on the first: with 0002 now filled and 0003 there from the start,
    // 0004 is the next free number.
    const fs::path second = png::save_numbered_picture_png(dir.path(), "zep-", pattern(9));
    // Then they fill the gap and then go past the last file
    EXPECT_EQ(first.filename(), "zep-0002.png");
    EXPECT_EQ(second.filename(), "zep-0004.png");
    EXPECT_EQ(testing_support::read_file(dir / "zep-0001.png"), (files::Bytes{'o', 'n', 'e'}));
    EXPECT_EQ(testing_support::read_file(dir / "zep-0003.png").size(), 5u);
    // Decoding the second file ties the returned path to the picture passed in that call.
    const PngImage image = read_png(second);
    const pc::Picture expected = pattern(9);
    EXPECT_TRUE(std::equal(image.pixels.begin(), image.pixels.end(), expected.begin()));
}

TEST(NumberedPng, AnUnwritableDirectoryIsAWriteErrorNamingTheFile) {
    TempDir dir;
    EXPECT_THROW(
        {
            try {
                png::save_numbered_picture_png(dir / "missing", "zep-", pattern(0));
            } catch (const errors::OutputError& error) {
                // The message is checked inside, and the rethrow then lets EXPECT_THROW check the
                // type. The name holds 0001 because that is the first number tried, even where the
                // directory does not exist.
                EXPECT_NE(std::string(error.what()).find("zep-0001.png"), std::string::npos);
                throw;
            }
        },
        errors::OutputError);
}

TEST(NumberPattern, OneDecimalConversionWithOptionalZeroPadding) {
    struct Case {
        const char* name;
        int number;
        const char* expected;  // nullptr: no pattern
    };
    // The width is a minimum, so 12345 under %02d keeps all its digits; without a zero the padding
    // is spaces. %% stands for one percent sign and is not a conversion. A name with no conversion
    // gives an empty result rather than an error.
    const Case cases[] = {
        {"frame%04d.png", 7, "frame0007.png"},
        {"f%d.png", 123, "f123.png"},
        {"f%3d.png", 5, "f  5.png"},
        {"100%%-%02d.png", 12345, "100%-12345.png"},
        {"plain.png", 1, nullptr},
    };
    for (const Case& c : cases) {
        const auto pattern = record::parse_number_pattern(c.name);
        if (c.expected == nullptr) {
            EXPECT_FALSE(pattern.has_value()) << c.name;
            continue;
        }
        ASSERT_TRUE(pattern.has_value()) << c.name;
        EXPECT_EQ(pattern->format(c.number), c.expected);
    }
    // Refused in turn: a conversion other than d, two numbers, a percent sign with no d after it,
    // a flag other than zero, and a percent sign at the very end.
    for (const char* bad : {"f%s.png", "f%d%d.png", "f%.png", "f%-4d.png", "f%"}) {
        EXPECT_THROW(record::parse_number_pattern(bad), errors::InputError) << bad;
    }
}

TEST(ScaleOption, TakesOneFactorOrOnePerAxis) {
    EXPECT_EQ(picture::parse_scale("3"), (Scale{3, 3}));
    EXPECT_EQ(picture::parse_scale("5x6"), (Scale{5, 6}));
    EXPECT_EQ(picture::parse_scale("5X6"), (Scale{5, 6}));
    EXPECT_EQ(picture::parse_scale("2*7"), (Scale{2, 7}));
    // These two bytes are the multiplication sign in UTF-8. The literal is split because a hex
    // escape takes in every hex digit that follows, so the 6 would otherwise become part of it.
    EXPECT_EQ(picture::parse_scale("5\xC3\x97"
                                   "6"),
              (Scale{5, 6}));
    // 16 is the largest factor accepted. With 0 and 17 in the list below, this pins the range to 1
    // to 16.
    EXPECT_EQ(picture::parse_scale("16x1"), (Scale{16, 1}));
    for (const char* bad : {"", "0", "17", "x", "5x", "x6", "5x6x7", "-2", "2.5", "a"}) {
        EXPECT_THROW(picture::parse_scale(bad), errors::InputError) << "'" << bad << "'";
    }
}

// --- Recordings -------------------------------------------------------------------------

TEST(RawRecording, HoldsEachFrameRowByRowOneByteAPixel) {
    TempDir dir;
    const std::vector<pc::Picture> frames{pattern(0), pattern(5), block_at(300, 190, 14)};
    write_frames((dir / "out.raw").string(), frames);
    const files::Bytes bytes = testing_support::read_file(dir / "out.raw");
    // 64000 is 320 * 200, and the exact total shows that there is no header and nothing between
    // frames.
    ASSERT_EQ(bytes.size(), 3u * 64000u);
    for (size_t f = 0; f < frames.size(); ++f) {
        EXPECT_TRUE(std::equal(frames[f].begin(), frames[f].end(), bytes.begin() + f * 64000))
            << "frame " << f;
    }
    // byte y * 320 + x of the last frame: the block's far corner
    EXPECT_EQ(bytes[2 * 64000 + 198 * 320 + 312], 14);
    // The block covers rows 190 to 198, so row 199 just below its corner must still be background.
    EXPECT_EQ(bytes[2 * 64000 + 199 * 320 + 312], 0);
}

TEST(PngSequence, WritesOneNumberedPictureForEachFrameFromZero) {
    TempDir dir;
    write_frames((dir / "f%03d.png").string(), {pattern(1), pattern(2), pattern(3)},
                 {Scale{2, 3}, std::nullopt});
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"f000.png", "f001.png", "f002.png"}));
    const PngImage last = read_png(dir / "f002.png");
    EXPECT_EQ(last.width, 640u);
    EXPECT_EQ(last.height, 600u);
    // At 2x3 the last enlarged pixel, (639, 599), comes from the last source pixel, (319, 199).
    EXPECT_EQ(last.pixels[599 * 640 + 639], pattern(3)[199 * 320 + 319]);
}

TEST(GifRecording, KeepsEverySecondFrameLoopsForeverAndLastsExactlyAsLong) {
    TempDir dir;
    // Seven frames: a block that moves, stops (frame 4 equals frame 2) and moves again
    const std::vector<pc::Picture> frames{
        block_at(10, 10, 12), block_at(20, 10, 12), block_at(30, 40, 12),  block_at(40, 40, 12),
        block_at(30, 40, 12), block_at(50, 60, 11), block_at(200, 150, 15)};
    write_frames((dir / "out.gif").string(), frames);
    const GifMovie movie = read_gif(dir / "out.gif");
    EXPECT_EQ(movie.width, 640);
    EXPECT_EQ(movie.height, 480);
    EXPECT_TRUE(movie.loops_forever);
    ASSERT_EQ(movie.palette.size(), 16u);
    EXPECT_EQ(movie.palette[12].r, 0xFF);
    EXPECT_EQ(movie.palette[12].g, 0x55);
    // Frames 0, 2, 4 and 6 are kept
    ASSERT_EQ(movie.frames.size(), 4u);
    // The odd frames 1, 3 and 5 hold pictures of their own, so keeping a wrong one would show in
    // the canvas comparison.
    const int kept[] = {0, 2, 4, 6};
    int64_t total = 0;
    for (size_t i = 0; i < movie.frames.size(); ++i) {
        const GifFrame& frame = movie.frames[i];
        EXPECT_EQ(frame.canvas, at_640x480(frames[static_cast<size_t>(kept[i])]))
            << "gif frame " << i;
        EXPECT_EQ(frame.disposal, DISPOSE_DO_NOT);
        // each delay brings the running total to the rounded time of the next kept frame
        const int64_t next = i + 1 < movie.frames.size() ? kept[i + 1] : 7;
        total += frame.delay_cs;
        EXPECT_EQ(total, centiseconds(next)) << "gif frame " << i;
    }
    EXPECT_EQ(total, 10);  // 7 frames of 1/70.086 s
    // only what changed is stored after the first frame: frame 4 repeats frame 2
    EXPECT_EQ(movie.frames[0].width, 640);
    // The block moves from (10, 10) to (30, 40), so the change spans 33 by 39 source pixels, or 66
    // by 94 on the 640x480 screen: 6204 pixels against a limit of 30720.
    EXPECT_LT(movie.frames[1].width * movie.frames[1].height, 640 * 480 / 10);
    // A picture without changes still becomes a frame, so that its delay is kept. Six pixels is
    // the area one source pixel of row 0 covers: 2 columns by 3 rows.
    EXPECT_EQ(movie.frames[2].width * movie.frames[2].height, 2 * 3);  // 20 px wide
}

TEST(GifRecording, UnchangedPixelsGoAsAColourNoChangedPixelHasWhereThereIsOne) {
    TempDir dir;
    // Kept: a block, the block moved (only colours 0 and 12 change), then
    // every colour at once.
    pc::Picture rainbow{};
    // The stripes repeat every 16 columns. Most colour 0 pixels match the black beneath and so do
    // not change, but column 48 crosses the block at x 40 to 52 and turns from 12 to 0. That
    // brings colour 0 among the changed ones and leaves no colour free.
    for (size_t i = 0; i < rainbow.size(); ++i) rainbow[i] = static_cast<uint8_t>(i % 16);
    // Pictures come in pairs because the default rate drops every odd frame; those kept are 0, 2
    // and 4.
    const std::vector<pc::Picture> frames{block_at(10, 10, 12), block_at(10, 10, 12),
                                          block_at(40, 40, 12), block_at(40, 40, 12), rainbow};
    write_frames((dir / "out.gif").string(), frames);
    const GifMovie movie = read_gif(dir / "out.gif");
    ASSERT_EQ(movie.frames.size(), 3u);
    // The first frame has nothing beneath it to leave showing.
    EXPECT_EQ(movie.frames[0].transparent, NO_TRANSPARENT_COLOR);
    // The old block turns to colour 0 and the new one to 12, so 0 is in use and 1 is the lowest
    // colour free.
    EXPECT_EQ(movie.frames[1].transparent, 1);  // the first colour no changed pixel has
    EXPECT_EQ(movie.frames[2].transparent, NO_TRANSPARENT_COLOR);
    for (size_t i = 0; i < movie.frames.size(); ++i) {
        EXPECT_EQ(movie.frames[i].canvas, at_640x480(frames[2 * i])) << "gif frame " << i;
    }
}

TEST(GifRecording, ChosenRateAndScale) {
    TempDir dir;
    std::vector<pc::Picture> frames;
    // The last block starts at x 276 and ends at 288, inside the picture. Its colour runs from 1
    // to 15 and so never blends into the background.
    for (int i = 0; i < 70; ++i)
        frames.push_back(block_at(4 * i, 100, static_cast<uint8_t>(1 + i % 15)));
    // At 10 frames a second, over about one second
    write_frames((dir / "ten.gif").string(), frames, {Scale{1, 1}, 10.0});
    const GifMovie movie = read_gif(dir / "ten.gif");
    EXPECT_EQ(movie.width, 320);
    EXPECT_EQ(movie.height, 200);
    // a 320x200 GIF stores the pixels' 5:6 shape: (5 / 6) * 64 - 15 = 38
    EXPECT_EQ(movie.aspect_byte, 38);
    // 70 frames of 1/70.086 s hold 10 frames at 10 a second, about 10 cs each
    // (each shows the frame on display at its tenth of a second)
    ASSERT_EQ(movie.frames.size(), 10u);
    int64_t total = 0;
    for (const GifFrame& frame : movie.frames) {
        total += frame.delay_cs;
        // Kept frames are 7 apart, which is 9.99 cs; the range allows for rounding at both ends of
        // a delay.
        EXPECT_GE(frame.delay_cs, 9);
        EXPECT_LE(frame.delay_cs, 11);
    }
    EXPECT_EQ(total, centiseconds(70));
    // the second kept frame is frame 7, on display from 0.0999 s to 0.1141 s
    pc::Picture expected = frames[7];
    // At 1x1 nothing is resampled, so the canvas is the source picture itself; it is copied into a
    // vector only to have a type that compares with the canvas.
    std::vector<uint8_t> canvas(expected.begin(), expected.end());
    EXPECT_EQ(movie.frames[1].canvas, canvas);
}

TEST(GifTiming, RatesAreLimitedToTheDemosOwn) {
    // The demo runs at 25175000 / 359200, about 70.0863 frames a second. A rate given as 70.086 is
    // slightly lower and must still not drop a frame here.
    const record::GifTiming every_frame(70.086);
    const record::GifTiming default_rate;
    int kept_all = 0, kept_default = 0;
    for (int i = 0; i < 700; ++i) {
        kept_all += every_frame.keeps(i);
        kept_default += default_rate.keeps(i);
        EXPECT_EQ(default_rate.keeps(i), i % 2 == 0) << i;
    }
    EXPECT_EQ(kept_all, 700);
    EXPECT_EQ(kept_default, 350);
    // The exact time is 999.9957 s, so the result depends on rounding to the nearest hundredth
    // rather than cutting off.
    EXPECT_EQ(picture::gif_centiseconds_at(70086), 100000);  // 1000 s
    // 70.1 lies just above the demo's own rate and 0.0001 is too slow. NaN compares false with
    // everything, so a plain check for too low or too high would let it through.
    for (const double bad : {0.0, -5.0, 70.1, 1e9, 0.0001, std::nan("")}) {
        // The braces matter: with parentheses this statement would declare a new variable called
        // bad, built with the default rate, and nothing would throw.
        EXPECT_THROW(record::GifTiming{bad}, errors::InputError) << bad;
    }
}

TEST(GifRecording, ImageMagickCountsItsFramesAndDelays) {
    if (!installed("identify")) GTEST_SKIP() << "ImageMagick is not installed";
    TempDir dir;
    std::vector<pc::Picture> frames;
    for (int i = 0; i < 20; ++i) frames.push_back(block_at(10 * i, 5 * i, 9));
    write_frames((dir / "out.gif").string(), frames);
    // identify prints the format once for each frame, and the comma marks where one entry ends.
    const Shell result = shell("identify -format '%n %W %H %T,' " + quoted(dir / "out.gif"));
    ASSERT_EQ(result.status, 0);
    // 10 frames on a 640x480 screen, 2 or 3 cs each, 29 cs in all (20 / 70.086 s)
    std::istringstream fields(result.out);
    int frames_seen = 0, total = 0;
    std::string entry;
    // The comma after the last entry leaves nothing to read, so getline stops there without an
    // empty extra entry.
    while (std::getline(fields, entry, ',')) {
        int n = 0, w = 0, h = 0, delay = 0;
        ASSERT_EQ(std::sscanf(entry.c_str(), "%d %d %d %d", &n, &w, &h, &delay), 4) << entry;
        EXPECT_EQ(n, 10);
        EXPECT_EQ(w, 640);
        EXPECT_EQ(h, 480);
        EXPECT_TRUE(delay == 2 || delay == 3) << delay;
        total += delay;
        ++frames_seen;
    }
    EXPECT_EQ(frames_seen, 10);
    // 20 frames last 28.54 cs, which rounds to 29: nine delays of 3 and one of 2.
    EXPECT_EQ(total, 29);
}

TEST(Y4mRecording, StudioRangeVideoAtTheAdaptersExactRateWithFiveBySixPixels) {
    TempDir dir;
    // A frame of colour 12 with one 2x2 block of white at (2, 2), then a black one
    pc::Picture red{};
    red.fill(12);
    // The block starts at even coordinates, so it fills exactly one chroma sample, (1, 1), and no
    // red is averaged in.
    for (const int i : {2 * 320 + 2, 2 * 320 + 3, 3 * 320 + 2, 3 * 320 + 3}) red[i] = 15;
    write_frames((dir / "out.y4m").string(), {red, pc::Picture{}}, {Scale{1, 1}});
    const files::Bytes bytes = testing_support::read_file(dir / "out.y4m");
    const std::string header = "YUV4MPEG2 W320 H200 F25175000:359200 Ip A5:6 C420jpeg\n";
    ASSERT_GT(bytes.size(), header.size());
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + static_cast<long>(header.size())), header);
    // Six bytes of "FRAME" and its newline, a full-size Y plane, then Cb and Cr at half the width
    // and half the height, 160 * 100 each.
    const size_t frame_size = 6 + 64000 + 2 * 16000;
    ASSERT_EQ(bytes.size(), header.size() + 2 * frame_size);
    const size_t first = header.size();
    EXPECT_EQ(std::string(bytes.begin() + static_cast<long>(first),
                          bytes.begin() + static_cast<long>(first) + 6),
              "FRAME\n");
    const size_t y = first + 6, u = y + 64000, v = u + 16000;
    // BT.601 studio range: FF5555 is Y 133, Cb 103, Cr 203; white Y 235, Cb = Cr = 128
    EXPECT_EQ(bytes[y + 0], 133);
    EXPECT_EQ(bytes[y + 2 * 320 + 3], 235);
    EXPECT_EQ(bytes[u + 0], 103);
    EXPECT_EQ(bytes[v + 0], 203);
    EXPECT_EQ(bytes[u + 1 * 160 + 1], 128);  // the white block is one chroma sample
    EXPECT_EQ(bytes[v + 1 * 160 + 1], 128);
    // Skips the first frame and the second one's 6-byte marker, to land on the second Y plane.
    const size_t black = first + frame_size + 6;
    EXPECT_EQ(bytes[black + 12345], 16);
    EXPECT_EQ(bytes[black + 64000 + 99], 128);
}

TEST(Y4mRecording, EnlargedTheStrokesKeepTheirColourAndThePixelsTheirShape) {
    // Given a red frame with a single white pixel at (7, 3): in 4:2:0 at 1x
    // it shares its chroma sample with three red pixels
    pc::Picture red{};
    red.fill(12);
    red[3 * 320 + 7] = 15;
    struct Case {
        Scale scale;
        const char* header;
    };
    // The pixel aspect is 5 * y to 6 * x in lowest terms: 4x2 gives 10 to 24, which is 5 to 12,
    // and 5x6 gives 30 to 30.
    const Case cases[] = {
        {{2, 2}, "YUV4MPEG2 W640 H400 F25175000:359200 Ip A5:6 C420jpeg\n"},
        {{5, 6}, "YUV4MPEG2 W1600 H1200 F25175000:359200 Ip A1:1 C420jpeg\n"},
        {{4, 2}, "YUV4MPEG2 W1280 H400 F25175000:359200 Ip A5:12 C420jpeg\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // When it is recorded enlarged
        auto writer =
            record::open_frame_writer((dir / "big.y4m").string(), {c.scale, std::nullopt});
        writer->add_frame(red);
        writer->finish();
        const files::Bytes bytes = testing_support::read_file(dir / "big.y4m");
        const std::string header = c.header;
        ASSERT_GT(bytes.size(), header.size());
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + static_cast<long>(header.size())),
                  header);
        const size_t width = 320 * static_cast<size_t>(c.scale.x);
        const size_t height = 200 * static_cast<size_t>(c.scale.y);
        const size_t chroma_width = width / 2;
        ASSERT_EQ(bytes.size(), header.size() + 6 + width * height + 2 * chroma_width * height / 2);
        // Then the white pixel's whole chroma samples are white (Cb 128) and
        // its neighbours' red (Cb 103)
        const size_t u = header.size() + 6 + width * height;
        // Halving with rounding up finds the first chroma sample lying wholly inside the enlarged
        // pixel. At 5 times, the pixel covers columns 35 to 39; sample 17 would mix in red column
        // 34, while (35 + 1) / 2 = 18 covers columns 36 and 37.
        const size_t inside_x = (7 * static_cast<size_t>(c.scale.x) + 1) / 2;
        const size_t inside_y = (3 * static_cast<size_t>(c.scale.y) + 1) / 2;
        EXPECT_EQ(bytes[u + inside_y * chroma_width + inside_x], 128) << header;
        // Moving x chroma samples to the right is 2 * x picture columns, or two source pixels,
        // which lands in red.
        EXPECT_EQ(bytes[u + inside_y * chroma_width + inside_x + c.scale.x], 103) << header;
    }
}

TEST(Y4mRecording, FfprobeReadsItsSizeRateAspectAndFrames) {
    if (!installed("ffprobe")) GTEST_SKIP() << "ffprobe is not installed";
    TempDir dir;
    std::vector<pc::Picture> frames;
    for (int i = 0; i < 9; ++i) frames.push_back(pattern(i));
    write_frames((dir / "out.y4m").string(), frames);
    // -count_frames makes ffprobe read through the stream; nb_read_frames is filled in by that
    // count.
    const Shell result = shell(
        "ffprobe -v error -count_frames -show_entries "
        "stream=width,height,r_frame_rate,sample_aspect_ratio,nb_read_frames -of "
        "default=noprint_wrappers=1 " +
        quoted(dir / "out.y4m"));
    ASSERT_EQ(result.status, 0);
    // The rate is 25175000 / 359200 with both sides divided by 200. The newline ending each
    // expected line keeps 9 frames from matching 90.
    for (const char* line : {"width=640\n", "height=400\n", "r_frame_rate=125875/1796\n",
                             "sample_aspect_ratio=5:6\n", "nb_read_frames=9\n"}) {
        EXPECT_NE(result.out.find(line), std::string::npos) << line << " in\n" << result.out;
    }
}

TEST(FrameWriter, NamesAndOptionsThatDoNotFitAreRefused) {
    TempDir dir;
    const auto refused = [&](const std::string& name, const record::RecordFormat& format) {
        EXPECT_THROW(record::open_frame_writer((dir / name).string(), format), errors::InputError)
            << name;
    };
    // The refusals cover an unknown or absent extension, a PNG name without a number pattern, a
    // scale or rate for a format that takes none, and a GIF rate above the demo's own.
    refused("demo.avi", {});
    refused("out.gif", {std::nullopt, std::nullopt, 10});  // --crf is for video
    refused("noextension", {});
    refused("single.png", {});
    refused("out.raw", {Scale{2, 2}, std::nullopt});
    refused("out.raw", {std::nullopt, 10.0});
    refused("f%04d.png", {std::nullopt, 10.0});
    refused("out.gif", {std::nullopt, 100.0});
    EXPECT_THROW(record::open_frame_writer("-", {std::nullopt, 10.0}), errors::InputError);
    // The refusal has to come before anything is created, so not even an empty or temporary file
    // may remain.
    EXPECT_TRUE(names_in(dir.path()).empty());
}

// --- Failed and unfinished writes ---------------------------------------------------------

TEST(FrameWriter, AnUnfinishedRecordingLeavesNoFileBehind) {
    TempDir dir;
    for (const char* name : {"a.raw", "b.y4m", "c.gif"}) {
        // The writer lives for one pass of the loop, so its destructor has run for all three
        // formats before the directory is listed.
        auto writer = record::open_frame_writer((dir / name).string(), {});
        writer->add_frame(pattern(1));
        writer->add_frame(pattern(2));
        writer->add_frame(pattern(3));
        // destroyed without finish(), as after a missing data file or a failed write
    }
    EXPECT_TRUE(names_in(dir.path()).empty());
}

TEST(FrameWriter, ABadPathIsAOneLineWriteErrorNamingIt) {
    TempDir dir;
    const fs::path out = dir / "no" / "such" / "dir" / "out.gif";
    try {
        // The error is expected on opening, before a frame is handed over.
        record::open_frame_writer(out.string(), {});
        ADD_FAILURE() << "no error";
    } catch (const errors::OutputError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(out.string()), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos);
    }
}

// A file size limit makes writes fail as a full disk does.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write fail with an error that the writer can report.
        previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        // Only the soft limit is lowered. The hard one stays, because an unprivileged process
        // could not raise it again in the destructor.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        // The handler goes back after the limit is lifted; in the other order, a write in between
        // could still kill the test program.
        std::signal(SIGXFSZ, previous_handler_);
    }
    // A copy would put the old limit and handler back a second time, possibly while another limit
    // is in force.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit previous_{};
    void (*previous_handler_)(int) = nullptr;
};

TEST(FrameWriter, AFailedWriteIsAWriteErrorAndLeavesNoHalfWrittenFile) {
    TempDir dir;
    for (const char* name : {"big.raw", "big.y4m", "big.gif"}) {
        const fs::path out = dir / name;
        bool failed = false;
        {
            // The limit holds for the whole process, so its scope closes before the checks below.
            // Raw frames of 64000 bytes pass it in the third frame; a default 640x400 Y4M frame of
            // 384006 bytes passes it in the first.
            FileSizeLimit limit(150000);
            try {
                auto writer = record::open_frame_writer(out.string(), {});
                // A writer may hit the limit while adding a frame or when finishing, so both calls
                // sit in the try. Unwinding destroys the writer before the handler runs, which
                // gives it the chance to remove its partial output.
                for (int i = 0; i < 40; ++i) writer->add_frame(pattern(i));
                writer->finish();
            } catch (const errors::OutputError& error) {
                failed = true;
                EXPECT_NE(std::string(error.what()).find(out.string()), std::string::npos);
            }
        }
        // Without this flag, a recording that met no error would skip the handler and its check
        // unnoticed.
        EXPECT_TRUE(failed) << name;
        EXPECT_TRUE(names_in(dir.path()).empty()) << name;
    }
}

}  // namespace
