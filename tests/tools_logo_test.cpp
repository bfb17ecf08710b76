// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The logo tools: the run-length encoder (shortest, never longer than the
// plain coding, read back by the demo's own loader to the same planes), the
// decoder that mirrors the loader also on broken files, PNG pictures in and
// out, the generator of the default pictures, and the icon drawn from a
// logo picture as PNG and SVG.
#include "dataset/logo_codec.hpp"

#include <png.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <regex>
#include <span>
#include <string>
#include <vector>

#include "demo/driver/logo_files.hpp"
#include "errors/errors.hpp"
#include "maker/logo_word.hpp"
#include "pc/graphics.hpp"
#include "pc/machine.hpp"
#include "png/picture_png.hpp"
#include "support/demo_under_test.hpp"
#include "support/fixtures.hpp"
#include "tools/default_data.hpp"
#include "tools/logo_icon.hpp"
#include "tools/png_io.hpp"

namespace {

using testing_support::the_demo;

using testing_support::Bytes;
using testing_support::TempDir;

// A small deterministic generator for test content.
class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed) {}
    uint32_t next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 16;
    }

  private:
    uint32_t state_;
};

// Frame contents that stress the coding: long runs that cross the plane
// ends, runs of exactly 255 and 256, stretches of 01h, short repeats of 2 to
// 4 bytes and noise.
dataset::LogoPlanes stress_planes(uint32_t seed) {
    dataset::LogoPlanes planes{};
    Noise noise(seed);
    size_t position = 0;
    while (position < planes.size()) {
        const uint32_t kind = noise.next() % 6;
        size_t length = 0;
        uint8_t value = static_cast<uint8_t>(noise.next());
        switch (kind) {
            case 0:
                length = 1 + noise.next() % 4;
                break;
            case 1:
                length = std::array<size_t, 4>{254, 255, 256, 511}[noise.next() % 4];
                break;
            case 2:
                length = 1 + noise.next() % 600, value = formats::LOGO_RUN_ESCAPE;
                break;
            case 3:
                length = 1 + noise.next() % 3000;
                break;
            default:
                length = 1;
                break;
        }
        for (size_t i = 0; i < length && position < planes.size(); ++i) {
            planes[position++] = kind == 4 ? static_cast<uint8_t>(noise.next()) : value;
        }
    }
    return planes;
}

// The shortest length any coding of `planes` can have, by dynamic programming
// over every token that could end at each position: a literal (not 01h) or
// a run of 1 to 255 equal bytes.
size_t shortest_possible(const dataset::LogoPlanes& planes) {
    constexpr size_t NONE = std::numeric_limits<size_t>::max() / 2;
    std::vector<size_t> best(planes.size() + 1, NONE);
    best[0] = 0;
    for (size_t end = 1; end <= planes.size(); ++end) {
        if (planes[end - 1] != formats::LOGO_RUN_ESCAPE) best[end] = best[end - 1] + 1;
        for (size_t length = 1; length <= 255 && length <= end; ++length) {
            if (planes[end - length] != planes[end - 1]) break;
            best[end] = std::min(best[end], best[end - length] + 3);
        }
    }
    return best.back();
}

struct PlaneCase {
    const char* name;
    dataset::LogoPlanes planes;
};

std::vector<PlaneCase> plane_cases() {
    std::vector<PlaneCase> cases;
    cases.push_back({"all black", {}});
    dataset::LogoPlanes escapes{};
    escapes.fill(formats::LOGO_RUN_ESCAPE);
    cases.push_back({"all 01h", escapes});
    dataset::LogoPlanes alternating{};
    for (size_t i = 0; i < alternating.size(); ++i) alternating[i] = i % 2 ? 0x01 : 0xAA;
    cases.push_back({"01h between literals", alternating});
    dataset::LogoPlanes crossing{};
    // One value from 7900 into plane 2 up to 8100: a run across the plane end.
    std::fill(crossing.begin() + 7900, crossing.begin() + 8100, 0x5A);
    crossing[31999] = 0x77;
    cases.push_back({"run across a plane end", crossing});
    for (uint32_t seed : {1u, 2u, 3u}) cases.push_back({"stress", stress_planes(seed)});
    return cases;
}

TEST(LogoEncoder, IsShortestAndNeverLongerThanThePlainCoding) {
    for (const auto& [name, planes] : plane_cases()) {
        SCOPED_TRACE(name);
        // Given a frame, when it is encoded
        const files::Bytes coded = dataset::encode_logo(planes);
        // Then no coding is shorter and the plain one is never shorter
        EXPECT_EQ(coded.size(), shortest_possible(planes));
        EXPECT_LE(coded.size(), dataset::literal_logo_coding(planes).size());
        // And it decodes to the frame, using up the whole file
        const dataset::LogoDecoding decoding = dataset::decode_logo(coded);
        EXPECT_EQ(decoding.planes, planes);
        EXPECT_EQ(decoding.bytes_used, coded.size());
        EXPECT_FALSE(decoding.ended_early);
        EXPECT_EQ(decoding.overrun_bytes, 0u);
    }
}

TEST(LogoEncoder, CodesEachStretchAsExpected) {
    // A run of 256 is a full run and a literal; 01h is always a run; three
    // equal bytes stay literals, four become a run; a run crosses a plane end.
    dataset::LogoPlanes planes{};
    std::fill(planes.begin(), planes.begin() + 256, 0x22);
    planes[256] = 0x01;
    std::fill(planes.begin() + 257, planes.begin() + 260, 0x33);
    std::fill(planes.begin() + 260, planes.begin() + 264, 0x44);
    std::fill(planes.begin() + 7990, planes.begin() + 8010, 0x55);
    const files::Bytes coded = dataset::encode_logo(planes);
    const files::Bytes expected_start{0x01, 0xFF, 0x22, 0x22, 0x01, 0x01, 0x01,
                                      0x33, 0x33, 0x33, 0x01, 0x04, 0x44};
    ASSERT_GE(coded.size(), expected_start.size());
    EXPECT_EQ(files::Bytes(coded.begin(), coded.begin() + 13), expected_start);
    const files::Bytes crossing{0x01, 20, 0x55};
    EXPECT_NE(std::search(coded.begin(), coded.end(), crossing.begin(), crossing.end()),
              coded.end());
}

// The four planes of logo frame `frame` as the demo's loader left them in
// video memory, in file order (plane 3 first).
dataset::LogoPlanes frame_in_video_memory(int frame) {
    dataset::LogoPlanes planes{};
    for (size_t part = 0; part < 4; ++part) {
        for (uint16_t offset = 0; offset < formats::LOGO_PLANE_BYTES; ++offset) {
            planes[part * formats::LOGO_PLANE_BYTES + offset] =
                the_demo().machine.adapter.plane_byte(
                    formats::plane_of_file_part(part),
                    static_cast<uint16_t>(0x4000 + frame * 0x2000 + offset));
        }
    }
    return planes;
}

void load_with_the_demo(const TempDir& dir) {
    testing_support::fresh_demo();
    the_demo().machine.set_directory(dir.path());
    pc::graphics::set_video_mode(the_demo().machine, pc::graphics::MODE_16_COLOUR_320X200);
    ASSERT_TRUE(the_demo().load_logo_frames());
}

TEST(LogoEncoder, DecodesThroughTheDemosLoaderToTheSamePlanes) {
    // Given four different frames encoded into ZEP.QX3 .. ZEP.QX6
    TempDir dir;
    const auto cases = plane_cases();
    const std::array<const dataset::LogoPlanes*, 4> frames{&cases[1].planes, &cases[3].planes,
                                                           &cases[4].planes, &cases[6].planes};
    for (int frame = 0; frame < 4; ++frame) {
        testing_support::write_file(dir / ("ZEP.QX" + std::to_string(3 + frame)),
                                    dataset::encode_logo(*frames[static_cast<size_t>(frame)]));
    }
    // When the demo loads them
    load_with_the_demo(dir);
    // Then each frame's planes hold exactly what was encoded
    for (int frame = 0; frame < 4; ++frame) {
        EXPECT_EQ(frame_in_video_memory(frame), *frames[static_cast<size_t>(frame)])
            << "frame " << frame;
    }
}

TEST(LogoDecoder, ReadsBrokenFilesExactlyAsTheDemoDoes) {
    // Given files that end early (also inside a run), overrun the last
    // plane, or carry bytes after it
    files::Bytes short_file(12345, 0x40);
    files::Bytes cut_after_escape(31000, 0x41);
    cut_after_escape.push_back(0x01);
    files::Bytes cut_after_count(31000, 0x42);
    cut_after_count.insert(cut_after_count.end(), {0x01, 0x09});
    files::Bytes overrun(31990, 0x43);
    overrun.insert(overrun.end(), {0x01, 50, 0x44, 0x45, 0x46});
    const std::array<files::Bytes, 4> files{short_file, cut_after_escape, cut_after_count, overrun};
    TempDir dir;
    for (size_t i = 0; i < files.size(); ++i) {
        testing_support::write_file(dir / ("ZEP.QX" + std::to_string(3 + i)), files[i]);
    }
    // When the demo loads them and our decoder reads them
    load_with_the_demo(dir);
    for (int frame = 0; frame < 4; ++frame) {
        const dataset::LogoDecoding decoding =
            dataset::decode_logo(files[static_cast<size_t>(frame)]);
        // Then both give the same planes
        EXPECT_EQ(decoding.planes, frame_in_video_memory(frame)) << "frame " << frame;
    }
    // And the decoder says where each file went wrong
    const auto short_decoding = dataset::decode_logo(short_file);
    EXPECT_TRUE(short_decoding.ended_early);
    EXPECT_EQ(short_decoding.decoded_at_end, 12345u);
    EXPECT_TRUE(dataset::decode_logo(cut_after_escape).ended_in_run);
    const auto cut_count = dataset::decode_logo(cut_after_count);
    EXPECT_TRUE(cut_count.ended_in_run);
    EXPECT_EQ(cut_count.decoded_at_end, 31000u);
    const auto over = dataset::decode_logo(overrun);
    EXPECT_EQ(over.overrun_offset, 31990u);
    EXPECT_EQ(over.overrun_bytes, 40u);
    EXPECT_EQ(over.bytes_used, 31993u);
}

bool same_decoding(const dataset::LogoDecoding& a, const dataset::LogoDecoding& b) {
    return a.planes == b.planes && a.bytes_used == b.bytes_used && a.ended_early == b.ended_early &&
           a.decoded_at_end == b.decoded_at_end && a.ended_in_run == b.ended_in_run &&
           a.overrun_offset == b.overrun_offset && a.overrun_bytes == b.overrun_bytes;
}

TEST(LogoDecoder, ReadsAFileInPiecesOfAnySizeAsWhole) {
    // Given files that end early, inside a run, overrun, carry bytes after the
    // frame, or open with runs that put nothing
    files::Bytes cut_after_count(31000, 0x42);
    cut_after_count.insert(cut_after_count.end(), {0x01, 0x09});
    files::Bytes overrun(31990, 0x43);
    overrun.insert(overrun.end(), {0x01, 50, 0x44, 0x45, 0x46});
    files::Bytes empty_runs;
    for (int i = 0; i < 5000; ++i) empty_runs.insert(empty_runs.end(), {0x01, 0x00, 0x07});
    const files::Bytes stress = dataset::encode_logo(stress_planes(5));
    empty_runs.insert(empty_runs.end(), stress.begin(), stress.end());
    empty_runs.insert(empty_runs.end(), {0x11, 0x12});
    const std::vector<files::Bytes> logo_files{
        files::Bytes(12345, 0x40), cut_after_count, overrun, empty_runs, stress, files::Bytes{}};
    for (size_t file = 0; file < logo_files.size(); ++file) {
        const files::Bytes& bytes = logo_files[file];
        const dataset::LogoDecoding whole = dataset::decode_logo(bytes);
        for (const size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{4096}}) {
            // When it is fed in pieces
            dataset::LogoDecoder decoder;
            size_t taken = 0;
            for (size_t at = 0; at < bytes.size() && !decoder.complete(); at += piece) {
                const size_t length = std::min(piece, bytes.size() - at);
                taken += decoder.feed(std::span(bytes).subspan(at, length));
            }
            // Then it reads as far as the loader and decodes the same
            EXPECT_EQ(taken, whole.bytes_used) << "file " << file << ", pieces of " << piece;
            EXPECT_TRUE(same_decoding(decoder.finish(), whole))
                << "file " << file << ", pieces of " << piece;
        }
    }
}

pc::Picture test_picture(uint32_t seed) {
    pc::Picture picture{};
    Noise noise(seed);
    for (size_t i = 0; i < picture.size(); ++i) {
        // Stripes with noise, so every colour and every bit position occurs.
        picture[i] =
            static_cast<uint8_t>((i / 7 + (noise.next() % 5 == 0 ? noise.next() : 0)) % 16);
    }
    return picture;
}

TEST(LogoPictures, PlanesHoldEachColourBitInItsPlane) {
    // Pixel (9, 2) in colour 1010b: bit 6 of byte 81 in the planes 3 and 1.
    pc::Picture picture{};
    picture[2 * 320 + 9] = 0b1010;
    const dataset::LogoPlanes planes = dataset::planes_from_picture(picture);
    EXPECT_EQ(planes[0 * 8000 + 81], 0x40);  // plane 3
    EXPECT_EQ(planes[1 * 8000 + 81], 0x00);  // plane 2
    EXPECT_EQ(planes[2 * 8000 + 81], 0x40);  // plane 1
    EXPECT_EQ(planes[3 * 8000 + 81], 0x00);  // plane 0
    EXPECT_EQ(std::count(planes.begin(), planes.end(), 0), 31998);
    EXPECT_EQ(dataset::picture_from_planes(planes), picture);
}

TEST(LogoPictures, SurviveThePngRoundTrip) {
    // Given a picture with every colour, when it goes out as a PNG and back
    const pc::Picture picture = test_picture(7);
    const files::Bytes png = tools::encode_picture_png(picture);
    const dataset::RgbImage image = tools::decode_png(png, "round.png");
    // Then it is the same picture, and its palette is the default one
    EXPECT_EQ(dataset::picture_from_image(image, false, "round.png"), picture);
    EXPECT_EQ(dataset::picture_from_planes(dataset::planes_from_picture(picture)), picture);
}

files::Bytes rgb_png(int width, int height, const std::vector<uint8_t>& rgb) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr);
    files::Bytes png(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, png.data(), &size, 0, rgb.data(), 0, nullptr));
    png.resize(size);
    return png;
}

std::vector<uint8_t> palette_rgb(const pc::Picture& picture) {
    std::vector<uint8_t> rgb;
    for (const uint8_t index : picture) {
        const auto& colour = pc::DEFAULT_PALETTE[index];
        rgb.insert(rgb.end(), {colour.r, colour.g, colour.b});
    }
    return rgb;
}

TEST(LogoPictures, ColoursOutsideThePaletteAreRefusedUnlessMappedToTheNearest) {
    // Given an RGB picture in the palette but for two pixels: (17, 3) almost
    // light red and (300, 150) almost white
    pc::Picture picture = test_picture(11);
    std::vector<uint8_t> rgb = palette_rgb(picture);
    const auto set = [&rgb](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        const size_t at = 3 * static_cast<size_t>(y * 320 + x);
        rgb[at] = r, rgb[at + 1] = g, rgb[at + 2] = b;
    };
    set(300, 150, 0xF0, 0xF0, 0xF0);
    set(17, 3, 0xFA, 0x50, 0x60);
    const dataset::RgbImage image = tools::decode_png(rgb_png(320, 200, rgb), "odd.png");
    // When it is read strictly, then the first odd pixel is named
    try {
        (void)dataset::picture_from_image(image, false, "odd.png");
        FAIL() << "an off-palette colour was accepted";
    } catch (const errors::InputError& error) {
        EXPECT_STREQ(error.what(),
                     "odd.png: pixel (17,3) has the colour #FA5060, which is not in the 16-colour "
                     "palette (--nearest maps it)");
    }
    // When it is read with nearest mapping, then both take the closest colour
    picture[3 * 320 + 17] = 12;
    picture[150 * 320 + 300] = 15;
    EXPECT_EQ(dataset::picture_from_image(image, true, "odd.png"), picture);
}

TEST(LogoPictures, OtherSizesAndNonPicturesAreRefused) {
    const dataset::RgbImage small =
        tools::decode_png(rgb_png(32, 20, std::vector<uint8_t>(32 * 20 * 3)), "s.png");
    EXPECT_THROW((void)dataset::picture_from_image(small, true, "s.png"), errors::InputError);
    const files::Bytes not_png{'G', 'I', 'F', '8', '9', 'a'};
    try {
        (void)tools::decode_png(not_png, "fake.png");
        FAIL() << "a GIF header was taken for a PNG";
    } catch (const errors::InputError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("fake.png: not a PNG picture", 0), 0u);
    }
}

// A PNG of the given size that holds nothing but its header and a few
// bytes of picture data: enough to be taken for a PNG, far too little to
// decode.
files::Bytes header_only_png(uint32_t width, uint32_t height) {
    const auto chunk = [](files::Bytes& png, const char* type, const files::Bytes& data) {
        const auto put32 = [&png](uint32_t value) {
            for (int shift = 24; shift >= 0; shift -= 8) {
                png.push_back(static_cast<uint8_t>(value >> shift));
            }
        };
        put32(static_cast<uint32_t>(data.size()));
        files::Bytes typed(type, type + 4);
        typed.insert(typed.end(), data.begin(), data.end());
        png.insert(png.end(), typed.begin(), typed.end());
        put32(static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
    };
    files::Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    files::Bytes header;
    for (const uint32_t value : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            header.push_back(static_cast<uint8_t>(value >> shift));
        }
    }
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", {0x78, 0x9C, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01});
    chunk(png, "IEND", {});
    return png;
}

std::string decode_failure(const files::Bytes& png, std::optional<tools::ImageSize> required) {
    try {
        (void)tools::decode_png(png, "h.png", required);
    } catch (const errors::InputError& error) {
        return error.what();
    }
    return "decoded";
}

TEST(LogoPictures, TheSizeIsRefusedFromTheHeaderBeforeAnyPixelIsDecoded) {
    // Given PNGs whose header promises a picture that their data do not hold
    const files::Bytes wide = header_only_png(321, 200);
    const files::Bytes huge = header_only_png(30000, 30000);
    // When read as logo frames, then the size is refused, not the data
    EXPECT_EQ(decode_failure(wide, tools::LOGO_PICTURE_SIZE),
              "h.png: the picture is 321x200, a logo frame is 320x200");
    EXPECT_EQ(decode_failure(huge, tools::LOGO_PICTURE_SIZE),
              "h.png: the picture is 30000x30000, a logo frame is 320x200");
    // And read as any picture, the small one fails in its data, the huge one
    // is refused from its header before memory is taken for it
    EXPECT_EQ(decode_failure(wide, std::nullopt).rfind("h.png: cannot decode", 0), 0u);
    EXPECT_EQ(decode_failure(huge, std::nullopt),
              "h.png: the picture is 30000x30000, more than 16777216 pixels");
}

// Columns at which a frame differs from the resting frame, on average.
double glint_column(const pc::Picture& frame, const pc::Picture& resting) {
    double sum = 0;
    int count = 0;
    for (size_t i = 0; i < frame.size(); ++i) {
        if (frame[i] != resting[i]) {
            sum += static_cast<double>(i % 320);
            ++count;
        }
    }
    return count == 0 ? -1 : sum / count;
}

TEST(LogoGenerator, DrawsARestingFrameAndAGlintThatCrossesTheWord) {
    // When the generator runs twice
    const auto frames = maker::logo_frames(maker::BUILTIN_LOGO_WORD);
    // Then it draws the same pictures both times
    EXPECT_EQ(maker::logo_frames(maker::BUILTIN_LOGO_WORD), frames);
    // And the upper half, where the letters scroll, is black sky for the stars
    for (const auto& frame : frames) {
        EXPECT_TRUE(std::all_of(frame.begin(), frame.begin() + 100 * 320,
                                [](uint8_t colour) { return colour == 0; }));
        EXPECT_GT(320 * 200 - testing_support::count_colour(frame, 0), 5000) << "a logo is drawn";
    }
    // And the three glint frames move from left to right across the word
    const double first = glint_column(frames[1], frames[0]);
    const double second = glint_column(frames[2], frames[0]);
    const double third = glint_column(frames[3], frames[0]);
    EXPECT_GT(first, 0);
    EXPECT_LT(first + 40, second);
    EXPECT_LT(second + 40, third);
}

TEST(LogoGenerator, WroteTheCommittedPictures) {
    // data/logo0.png .. logo3.png are the generator's pictures, and zeptool
    // carries the same files.
    const auto frames = maker::logo_frames(maker::BUILTIN_LOGO_WORD);
    for (int frame = 0; frame < 4; ++frame) {
        const auto name = std::string(tools::DEFAULT_LOGO_NAMES[static_cast<size_t>(frame)]);
        const files::Bytes committed =
            testing_support::read_file(std::filesystem::path(ZEP_SOURCE_DIR) / "data" / name);
        EXPECT_EQ(dataset::picture_from_image(tools::decode_png(committed, name), false, name),
                  frames[static_cast<size_t>(frame)])
            << name;
        const auto embedded = tools::embedded::logo_png(frame);
        EXPECT_EQ(files::Bytes(embedded.begin(), embedded.end()), committed) << name;
    }
}

// A lettering of four pixels in three colours, 3 by 3 pixels, with black
// between: (10,20) and (11,20) in colour 3, (12,20) in 5, (10,22) in 15.
pc::Picture small_lettering() {
    pc::Picture picture{};
    picture[20 * 320 + 10] = 3;
    picture[20 * 320 + 11] = 3;
    picture[20 * 320 + 12] = 5;
    picture[22 * 320 + 10] = 15;
    return picture;
}

std::string colour_text(uint8_t colour) {
    const png::PaletteColour rgb = png::default_palette_colours()[colour];
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb.r, rgb.g, rgb.b);
    return text;
}

TEST(LogoIcon, SvgDrawsEachRunOfLetteringPixelsAsAFiveBySixRectangleOnABlackSquare) {
    const files::Bytes bytes = tools::logo_icon_svg(small_lettering());
    const std::string svg(bytes.begin(), bytes.end());
    // The lettering is 15 by 18 units; the square leaves 4 % of it free on
    // every side: 18 * 100 / 92 = 19 units, the lettering 2 units in from
    // the left and 0 from the top.
    EXPECT_NE(svg.find("viewBox=\"0 0 19 19\""), std::string::npos) << svg;
    EXPECT_NE(svg.find("<rect width=\"19\" height=\"19\" fill=\"#000\"/>"), std::string::npos)
        << svg;
    const std::regex rect(
        R"re(<rect x="(\d+)" y="(\d+)" width="(\d+)" height="(\d+)" fill="([^"]+)"/>)re");
    std::vector<std::string> rects;
    for (auto match = std::sregex_iterator(svg.begin(), svg.end(), rect);
         match != std::sregex_iterator(); ++match) {
        rects.push_back((*match)[1].str() + "," + (*match)[2].str() + " " + (*match)[3].str() +
                        "x" + (*match)[4].str() + " " + (*match)[5].str());
    }
    const std::vector<std::string> expected = {
        "2,0 10x6 " + colour_text(3),
        "12,0 5x6 " + colour_text(5),
        "2,12 5x6 " + colour_text(15),
    };
    EXPECT_EQ(rects, expected) << svg;
}

TEST(LogoIcon, PngIsTheSquareAskedForAndBothRefuseAnAllBlackPicture) {
    for (const int size_px : {48, 64, 128, 256}) {
        const files::Bytes png = tools::logo_icon_png(tools::default_logo_picture(0), size_px);
        const dataset::RgbImage image = tools::decode_png(png, "icon.png");
        EXPECT_EQ(image.width, size_px);
        EXPECT_EQ(image.height, size_px);
    }
    const pc::Picture black{};
    EXPECT_THROW(tools::logo_icon_png(black, 48), errors::InputError);
    EXPECT_THROW(tools::logo_icon_svg(black), errors::InputError);
}

}  // namespace
