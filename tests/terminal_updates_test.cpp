// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// After every frame, what the terminal holds from an output's updates is
// what a fresh full image of that frame shows: for sixel, kitty and iTerm2,
// over the demo's own frames and over long made-up sequences (stars that
// blink next to a seam, rectangles, frames that jump back). The streams are
// read by a pretend terminal (support/image_terminal), and the sixel
// updates also by libsixel (sixel2png), a sixel reader of its own.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "pc/screen_picture.hpp"
#include "support/fixtures.hpp"
#include "support/image_terminal.hpp"
#include "support/program_run.hpp"
#include "support/recording.hpp"
#include "terminal/iterm_encoder.hpp"
#include "terminal/kitty_encoder.hpp"
#include "terminal/sixel_encoder.hpp"

namespace {

namespace fs = std::filesystem;
using terminal::CellSize;
using testing_support::ImageTerminal;
using testing_support::IndexImage;

struct Screen {
    int columns;
    int rows;
    CellSize cell;
};

const std::vector<pc::Picture>& demo_frames() {
    static const std::vector<pc::Picture> frames =
        testing_support::record(fs::path(ZEP_BINARY_DIR) / "data", 100).frames;
    return frames;
}

// Frames made up from the demo's: single pixels changed (a star beside a
// seam changes the seam), small rectangles, a frame repeated, a jump back
// to another of the demo's frames.
std::vector<pc::Picture> made_up_frames(uint32_t seed, int count) {
    const std::vector<pc::Picture>& demo = demo_frames();
    std::mt19937 random(seed);
    const auto below = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
    std::vector<pc::Picture> frames;
    pc::Picture picture = demo[static_cast<size_t>(below(static_cast<int>(demo.size())))];
    for (int i = 0; i < count; ++i) {
        switch (below(6)) {
            case 0:
            case 1:
                for (int n = below(12) + 1; n > 0; --n) {
                    picture[below(pc::SCREEN_HEIGHT) * pc::SCREEN_WIDTH + below(pc::SCREEN_WIDTH)] =
                        static_cast<uint8_t>(below(16));
                }
                break;
            case 2: {
                const int w = below(40) + 1;
                const int h = below(30) + 1;
                const int x0 = below(pc::SCREEN_WIDTH - w + 1);
                const int y0 = below(pc::SCREEN_HEIGHT - h + 1);
                const auto colour = static_cast<uint8_t>(below(16));
                for (int y = y0; y < y0 + h; ++y) {
                    for (int x = x0; x < x0 + w; ++x) picture[y * pc::SCREEN_WIDTH + x] = colour;
                }
                break;
            }
            case 3:
                break;  // the same frame again
            case 4:
                picture = demo[static_cast<size_t>(below(static_cast<int>(demo.size())))];
                break;
            default: {
                // Pixels either side of an 8-pixel block's edge.
                const int x = (below(pc::SCREEN_WIDTH / 8 - 1) + 1) * 8 - below(2);
                picture[below(pc::SCREEN_HEIGHT) * pc::SCREEN_WIDTH + x] ^= 0x0F;
                break;
            }
        }
        frames.push_back(picture);
    }
    return frames;
}

// What an output sends for each frame in turn.
std::vector<std::string> update_stream(terminal::PictureOutput& output, const Screen& screen,
                                       const std::vector<pc::Picture>& frames) {
    output.fit(screen.columns, screen.rows, screen.cell);
    std::vector<std::string> stream;
    for (const pc::Picture& frame : frames) {
        stream.emplace_back();
        output.render(frame, stream.back());
    }
    return stream;
}

using MakeOutput = std::function<std::unique_ptr<terminal::PictureOutput>()>;

// The screen a fresh output's first image of `frame` leaves.
ImageTerminal fresh_screen(const MakeOutput& make, const Screen& screen, bool shared,
                           const pc::Picture& frame) {
    const std::unique_ptr<terminal::PictureOutput> output = make();
    std::string bytes;
    output->fit(screen.columns, screen.rows, screen.cell);
    output->render(frame, bytes);
    ImageTerminal terminal(screen.columns, screen.rows, screen.cell);
    terminal.set_shared_registers(shared);
    terminal.feed(bytes);
    return terminal;
}

// Feeds the stream frame by frame and compares with fresh images.
void expect_fresh_after_every_frame(const MakeOutput& make, const Screen& screen, bool shared,
                                    const std::vector<pc::Picture>& frames,
                                    const std::vector<std::string>& stream, ImageTerminal& shown) {
    for (size_t f = 0; f < frames.size(); ++f) {
        shown.feed(stream[f]);
        ASSERT_EQ(shown.fault(), "") << "frame " << f;
        const ImageTerminal fresh = fresh_screen(make, screen, shared, frames[f]);
        ASSERT_EQ(fresh.fault(), "") << "frame " << f;
        ASSERT_EQ(shown.difference(fresh), "") << "after frame " << f << " of " << frames.size();
    }
}

struct OutputCase {
    const char* id;  // the test's name
    const char* name;
    MakeOutput make;
    bool shared_registers;
    Screen screen;
};

std::unique_ptr<terminal::PictureOutput> sixel(bool shared) {
    auto output = std::make_unique<terminal::SixelEncoder>();
    output->set_registers_shared(shared);
    return output;
}

const OutputCase OUTPUTS[] = {
    // 800 x 600: twice enlarged, then a linear band with blended seams.
    {"SixelSeams", "sixel, seams", [] { return sixel(false); }, false, {100, 41, {8, 16}}},
    {"SixelSharedRegisters",
     "sixel, shared registers",
     [] { return sixel(true); },
     true,
     {100, 41, {8, 16}}},
    // 15-pixel cells, so that bands and cells cross; below twice the size.
    {"SixelSmallOddCells",
     "sixel, small odd cells",
     [] { return sixel(false); },
     false,
     {70, 30, {7, 15}}},
    {"SixelThreeTimesAndABand",
     "sixel, three times and a band",
     [] { return sixel(true); },
     true,
     {130, 50, {9, 19}}},
    {"Kitty",
     "kitty",
     [] { return std::make_unique<terminal::KittyEncoder>(); },
     false,
     {80, 25, {8, 16}}},
    {"KittyLarge",
     "kitty, in a large terminal",
     [] { return std::make_unique<terminal::KittyEncoder>(); },
     false,
     {200, 60, {10, 20}}},
    {"Iterm",
     "iTerm2",
     [] { return std::make_unique<terminal::ItermEncoder>(); },
     false,
     {80, 25, {8, 16}}},
};

// As ctest names the cases.
void PrintTo(const OutputCase& c, std::ostream* out) {
    *out << c.id;
}

std::string case_name(const testing::TestParamInfo<OutputCase>& info) {
    return info.param.id;
}

class TerminalUpdates : public testing::TestWithParam<OutputCase> {};

TEST_P(TerminalUpdates, EveryFrameShowsWhatAFreshImageShows) {
    ASSERT_EQ(demo_frames().size(), 100U);
    const OutputCase& c = GetParam();
    for (const uint32_t seed : {0U, 1U, 2U}) {
        SCOPED_TRACE(std::string(c.name) + (seed == 0
                                                ? ", the demo's frames"
                                                : ", made-up frames " + std::to_string(seed)));
        const std::vector<pc::Picture> frames =
            seed == 0 ? demo_frames() : made_up_frames(seed, 100);
        const std::unique_ptr<terminal::PictureOutput> output = c.make();
        const std::vector<std::string> stream = update_stream(*output, c.screen, frames);
        ImageTerminal shown(c.screen.columns, c.screen.rows, c.screen.cell);
        shown.set_shared_registers(c.shared_registers);
        expect_fresh_after_every_frame(c.make, c.screen, c.shared_registers, frames, stream, shown);
    }
}

INSTANTIATE_TEST_SUITE_P(Outputs, TerminalUpdates, testing::ValuesIn(OUTPUTS), case_name);

// The sixel images of a stream read by libsixel (sixel2png), as colour
// indices. Images that use colour registers set by an earlier one (shared
// registers) are given those settings first, as the terminal keeps them.
// (Not by ImageMagick 6: it shows an image blank where a run of sixels is
// long for the image's bytes, as the bands of an update often are.)
std::vector<IndexImage> read_by_libsixel(const fs::path& sixel2png,
                                         const std::vector<std::string>& images) {
    testing_support::TempDir dir;
    std::vector<IndexImage> read;
    std::string registers;
    const std::regex setting("#[0-9]+;2;[0-9]+;[0-9]+;[0-9]+");
    for (const std::string& sent : images) {
        std::string image = sent;
        std::string settings;
        for (std::sregex_iterator it(image.begin(), image.end(), setting), end; it != end; ++it) {
            settings += it->str();
        }
        if (!settings.empty()) {
            registers = settings;
        } else {
            // After the raster attributes: "1;1;W;H.
            size_t after = image.find('"') + 1;
            while (after < image.size() &&
                   (std::isdigit(static_cast<unsigned char>(image[after])) != 0 ||
                    image[after] == ';')) {
                ++after;
            }
            image.insert(after, registers);
        }
        testing_support::write_file(dir / "image.six", files::Bytes(image.begin(), image.end()));
        const testing_support::ProgramRun run = testing_support::run_program(
            sixel2png, {"-i", "image.six", "-o", "image.png"}, dir.path());
        EXPECT_EQ(run.status, 0) << run.err;
        const files::Bytes png = testing_support::read_file(dir / "image.png");
        read.push_back(testing_support::read_png_colours(
            std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), true));
        EXPECT_EQ(read.back().fault, "");
        if (run.status != 0 || !read.back().fault.empty()) break;
    }
    return read;
}

class SixelUpdatesByLibsixel : public testing::TestWithParam<OutputCase> {};

TEST_P(SixelUpdatesByLibsixel, ShowWhatAFreshImageShows) {
    std::string sixel2png = testing_support::shell("command -v sixel2png").out;
    while (!sixel2png.empty() && std::isspace(static_cast<unsigned char>(sixel2png.back())) != 0) {
        sixel2png.pop_back();
    }
    if (sixel2png.empty()) GTEST_SKIP() << "libsixel's sixel2png is not installed (libsixel-bin)";
    const OutputCase& c = GetParam();
    for (const uint32_t seed : {0U, 1U}) {
        SCOPED_TRACE(std::string(c.name) +
                     (seed == 0 ? ", the demo's frames" : ", made-up frames"));
        const std::vector<pc::Picture> frames =
            seed == 0 ? demo_frames() : made_up_frames(seed, 100);
        const std::unique_ptr<terminal::PictureOutput> output = c.make();
        const std::vector<std::string> stream = update_stream(*output, c.screen, frames);
        // The images as sent, in order, then read by libsixel.
        ImageTerminal collect(c.screen.columns, c.screen.rows, c.screen.cell);
        collect.set_shared_registers(c.shared_registers);
        collect.keep_sixel_images(true);
        for (const std::string& bytes : stream) collect.feed(bytes);
        ASSERT_EQ(collect.fault(), "");
        const std::vector<IndexImage> read =
            read_by_libsixel(sixel2png, collect.kept_sixel_images());
        ASSERT_EQ(read.size(), collect.kept_sixel_images().size());
        ImageTerminal shown(c.screen.columns, c.screen.rows, c.screen.cell);
        shown.set_sixel_reader([&](std::string_view, size_t number) { return read[number]; });
        expect_fresh_after_every_frame(c.make, c.screen, c.shared_registers, frames, stream, shown);
    }
}

// The seams with private registers, three times enlarged with shared ones.
INSTANTIATE_TEST_SUITE_P(Sixel, SixelUpdatesByLibsixel, testing::Values(OUTPUTS[0], OUTPUTS[3]),
                         case_name);

}  // namespace
