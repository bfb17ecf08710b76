// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The logo loader: token decoding, plane order, runs across plane ends, the
// end of a file, and missing files.
#include "driver/logo_files.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "pc/graphics.hpp"
#include "pc/machine.hpp"
#include "support/demo_under_test.hpp"
#include "support/fixtures.hpp"
#include "support/headless_on_demo.hpp"
#include "support/recording.hpp"

namespace {

using testing_support::the_demo;

using testing_support::Bytes;

constexpr int PLANES = 4;
constexpr int FRAME_BYTES = PLANES * formats::LOGO_PLANE_BYTES;  // decoded size of one file

uint16_t frame_offset(int frame) {
    return static_cast<uint16_t>(0x4000 + frame * 0x2000);
}

std::string file_name(int frame) {
    return "ZEP.QX" + std::to_string(3 + frame);
}

// A distinct literal for every decoded position: each plane has its own
// range of values, none of them 01h (the escape) or FFh (the end-of-file fill).
uint8_t literal_at(int position) {
    return static_cast<uint8_t>(0x40 + 0x30 * (position / formats::LOGO_PLANE_BYTES) +
                                position % formats::LOGO_PLANE_BYTES % 37);
}

// A logo file together with the bytes that it must decode to, plane 3 first.
struct Coded {
    files::Bytes file;
    files::Bytes decoded;

    Coded& literals(int count) {
        for (int i = 0; i < count; ++i) {
            const uint8_t value = literal_at(static_cast<int>(decoded.size()));
            file.push_back(value);
            decoded.push_back(value);
        }
        return *this;
    }
    Coded& run(uint8_t count, uint8_t value) {
        file.insert(file.end(), {formats::LOGO_RUN_ESCAPE, count, value});
        decoded.insert(decoded.end(), count, value);
        return *this;
    }
    // files::Bytes that decode to nothing that lands in the frame.
    Coded& undecoded(const files::Bytes& bytes) {
        file.insert(file.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // What the frame holds: runs past plane 0 are lost, a short file is
    // made up with FFh.
    files::Bytes frame() const {
        files::Bytes bytes(decoded.begin(),
                           decoded.begin() + std::min<size_t>(decoded.size(), FRAME_BYTES));
        bytes.resize(FRAME_BYTES, 0xFF);
        return bytes;
    }
};

// The decoded bytes of a frame of one colour: plane 3's bytes first.
files::Bytes solid_frame(uint8_t colour) {
    files::Bytes bytes;
    for (int plane = 3; plane >= 0; --plane) {
        bytes.insert(bytes.end(), formats::LOGO_PLANE_BYTES, ((colour >> plane) & 1) ? 0xFF : 0x00);
    }
    return bytes;
}

// Compares one frame of video memory with its decoded bytes (plane 3 first)
// and names the first difference.
testing::AssertionResult frame_holds(int frame, const files::Bytes& expected) {
    const pc::Adapter& adapter = the_demo().machine.adapter;
    for (int position = 0; position < FRAME_BYTES; ++position) {
        const int plane = 3 - position / formats::LOGO_PLANE_BYTES;
        const auto offset =
            static_cast<uint16_t>(frame_offset(frame) + position % formats::LOGO_PLANE_BYTES);
        const uint8_t actual = adapter.plane_byte(plane, offset);
        if (actual != expected[static_cast<size_t>(position)]) {
            return testing::AssertionFailure()
                   << "frame " << frame << " plane " << plane << " byte "
                   << position % formats::LOGO_PLANE_BYTES << " is " << int{actual} << ", expected "
                   << int{expected[static_cast<size_t>(position)]};
        }
    }
    return testing::AssertionSuccess();
}

// Nothing outside the four frames' 8000 bytes per plane may be written: not
// the display pages, not the gaps after each frame.
testing::AssertionResult outside_frames_untouched() {
    const pc::Adapter& adapter = the_demo().machine.adapter;
    for (uint32_t offset = 0; offset < pc::PLANE_BYTES; ++offset) {
        const bool in_frame = offset >= 0x4000 && offset < 0xC000 && (offset & 0x1FFF) < 0x1F40;
        if (in_frame) continue;
        for (int plane = 0; plane < PLANES; ++plane) {
            if (adapter.plane_byte(plane, static_cast<uint16_t>(offset)) != 0) {
                return testing::AssertionFailure()
                       << "plane " << plane << " offset " << std::hex << offset << " written";
            }
        }
    }
    return testing::AssertionSuccess();
}

class ConsoleCapture final : public pc::Monitor {
  public:
    void show_frame(const pc::Picture&, pc::Keyboard&) override {}
    void console_output(std::string_view text) override { text_ += text; }
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

// Distinct colours for the frames that a test does not look at closely.
constexpr std::array<uint8_t, 4> BACKGROUND_COLOURS{0x09, 0x06, 0x0C, 0x03};

class LogoLoad : public testing::Test {
  protected:
    // A fresh machine in mode 0Dh, looking for files in the test's directory.
    void SetUp() override {
        testing_support::fresh_demo();
        the_demo().machine.set_directory(dir.path());
        the_demo().machine.attach_monitor(&console);
        pc::graphics::set_video_mode(the_demo().machine, pc::graphics::MODE_16_COLOUR_320X200);
    }
    void TearDown() override { the_demo().machine.attach_monitor(nullptr); }

    // Every frame a solid colour except `special`, which gets `file`.
    void write_frames(int special, const files::Bytes& file) {
        for (int frame = 0; frame < PLANES; ++frame) {
            testing_support::write_file(
                dir / file_name(frame),
                frame == special ? file
                                 : testing_support::solid_logo_file(BACKGROUND_COLOURS[frame]));
        }
    }

    testing_support::TempDir dir;
    ConsoleCapture console;
};

TEST_F(LogoLoad, SelectWritePlaneUsesTheLowByteAsMapMask) {
    // Given all planes enabled
    // When the mask 0305h is selected and a byte written
    the_demo().select_write_plane(0x0305);
    pc::write_video(the_demo().machine, 0xA000, 0x0123, 0x5A);
    // Then only planes 0 and 2 took it
    EXPECT_EQ(the_demo().machine.adapter.map_mask(), 0x05);
    EXPECT_EQ(the_demo().machine.adapter.plane_byte(0, 0x0123), 0x5A);
    EXPECT_EQ(the_demo().machine.adapter.plane_byte(1, 0x0123), 0x00);
    EXPECT_EQ(the_demo().machine.adapter.plane_byte(2, 0x0123), 0x5A);
    EXPECT_EQ(the_demo().machine.adapter.plane_byte(3, 0x0123), 0x00);
}

struct DecodeCase {
    const char* name;
    const char* what;
    Coded coded;
};

DecodeCase decode_case(const char* name, const char* what, Coded coded) {
    return {name, what, std::move(coded)};
}

std::vector<DecodeCase> decode_cases() {
    std::vector<DecodeCase> cases;
    cases.push_back(decode_case("literals", "32000 literals fill plane 3, 2, 1, 0 in turn",
                                Coded{}.literals(FRAME_BYTES)));
    cases.push_back(
        decode_case("run_across_a_plane_end",
                    "a 200-byte run 100 bytes before the end of plane 3 goes on in plane 2",
                    Coded{}.literals(7900).run(200, 0x77).literals(FRAME_BYTES - 8100)));
    cases.push_back(decode_case("run_to_a_plane_end", "a run ending exactly at the end of plane 1",
                                Coded{}.literals(2 * 8000 + 7990).run(10, 0x99).literals(8000)));
    cases.push_back(
        decode_case("empty_run", "01h 00h 05h puts nothing",
                    Coded{}.literals(10).undecoded({0x01, 0x00, 0x05}).literals(FRAME_BYTES - 10)));
    cases.push_back(decode_case("escaped_escape", "01h 01h 01h puts one 01h",
                                Coded{}.literals(8005).run(1, 0x01).literals(FRAME_BYTES - 8006)));
    cases.push_back(
        decode_case("run_past_plane_0",
                    "a run outlasting plane 0 loses its rest; the bytes after it change nothing",
                    Coded{}
                        .literals(FRAME_BYTES - 10)
                        .run(50, 0xCC)
                        .undecoded(files::Bytes(9000, 0x5A))
                        .undecoded({0x01, 0xFF, 0x66})));
    cases.push_back(decode_case("empty_file", "an empty file gives colour 15 everywhere", Coded{}));
    cases.push_back(decode_case("ends_in_plane_2",
                                "a file ending inside plane 2 is made up with FFh",
                                Coded{}.literals(12345)));
    cases.push_back(decode_case("ends_after_escape",
                                "a file ending right after 01h: the missing count puts nothing",
                                Coded{}.literals(5).undecoded({0x01})));
    cases.push_back(decode_case("ends_after_count", "a file ending after a run's count: FFh",
                                Coded{}.literals(8003).undecoded({0x01, 0x04})));
    return cases;
}

// Each case is loaded as every one of the four frames in turn.
class LogoDecode : public LogoLoad,
                   public testing::WithParamInterface<std::tuple<DecodeCase, int>> {};

TEST_P(LogoDecode, PutsTheTokensIntoThePlanesOfItsFrame) {
    const auto& [test_case, frame] = GetParam();
    SCOPED_TRACE(std::string(test_case.what) + ", as " + file_name(frame));
    // Given the case's file as this frame, the others of one colour each
    write_frames(frame, test_case.coded.file);
    // When the frames are loaded
    ASSERT_TRUE(the_demo().load_logo_frames());
    // Then each frame holds its decoded bytes, nothing else is written
    // and no plane is left enabled
    for (int other = 0; other < PLANES; ++other) {
        EXPECT_TRUE(frame_holds(other, other == frame ? test_case.coded.frame()
                                                      : solid_frame(BACKGROUND_COLOURS[other])));
    }
    EXPECT_TRUE(outside_frames_untouched());
    EXPECT_EQ(the_demo().machine.adapter.map_mask(), 0x00);
    EXPECT_EQ(console.text(), "");
}

INSTANTIATE_TEST_SUITE_P(Tokens, LogoDecode,
                         testing::Combine(testing::ValuesIn(decode_cases()), testing::Range(0, 4)),
                         [](const testing::TestParamInfo<std::tuple<DecodeCase, int>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_as_QX" +
                                    std::to_string(3 + std::get<1>(info.param));
                         });

TEST_F(LogoLoad, WritesInTheAdaptersDefaultWriteState) {
    // Given a loaded set of frames
    write_frames(-1, {});
    ASSERT_TRUE(the_demo().load_logo_frames());
    // Then the loader changed only the map mask: write mode 0, bit mask FFh
    EXPECT_EQ(the_demo().machine.adapter.graphics_register(pc::GC_MODE) & 0x03, 0);
    EXPECT_EQ(the_demo().machine.adapter.graphics_register(pc::GC_BIT_MASK), 0xFF);
    EXPECT_EQ(the_demo().machine.adapter.graphics_register(pc::GC_DATA_ROTATE), 0x00);
}

class MissingLogo : public LogoLoad, public testing::WithParamInterface<int> {};

TEST_P(MissingLogo, StopsWithItsNameAndKeepsTheFramesBefore) {
    // Given every logo file but one
    const int missing = GetParam();
    write_frames(-1, {});
    std::filesystem::remove(dir / file_name(missing));
    // When the frames are loaded
    const bool loaded = the_demo().load_logo_frames();
    // Then the load fails with the file's name; the frames before it
    // stay unpacked and no later file is read
    EXPECT_FALSE(loaded);
    EXPECT_EQ(console.text(), "Where is file " + file_name(missing) + "?\n");
    for (int frame = 0; frame < PLANES; ++frame) {
        EXPECT_TRUE(frame_holds(frame, frame < missing ? solid_frame(BACKGROUND_COLOURS[frame])
                                                       : files::Bytes(FRAME_BYTES, 0x00)));
    }
}

INSTANTIATE_TEST_SUITE_P(EachFile, MissingLogo, testing::Range(0, 4),
                         [](const testing::TestParamInfo<int>& info) {
                             return "QX" + std::to_string(3 + info.param);
                         });

TEST(LogoProgram, MissingThirdLogoEndsTheProgramWithStatusOne) {
    // Given a data set without ZEP.QX5
    testing_support::TempDir dir;
    testing_support::DataSet data;
    data.logos = {testing_support::solid_logo_file(0x0A), testing_support::solid_logo_file(0x05),
                  testing_support::solid_logo_file(0x0E), testing_support::solid_logo_file(0x07)};
    testing_support::write_data_set(dir.path(), data);
    std::filesystem::remove(dir / "ZEP.QX5");
    // When the demo runs
    const testing_support::Recording recording = testing_support::record(dir.path(), 3);
    // Then it ends by itself with status 1 after the message, showing no frame
    EXPECT_TRUE(recording.outcome.demo_ended);
    EXPECT_EQ(recording.outcome.exit_status, 1);
    EXPECT_TRUE(recording.frames.empty());
    const std::string message = "Where is file ZEP.QX5?\n";
    ASSERT_GE(recording.console.size(), message.size());
    EXPECT_EQ(recording.console.substr(recording.console.size() - message.size()), message);
    EXPECT_EQ(recording.console.find("ZEP.QX6"), std::string::npos);
    // And the first two frames were unpacked, the last one never read
    EXPECT_TRUE(frame_holds(0, solid_frame(0x0A)));
    EXPECT_TRUE(frame_holds(1, solid_frame(0x05)));
    EXPECT_TRUE(frame_holds(2, files::Bytes(FRAME_BYTES, 0x00)));
    EXPECT_TRUE(frame_holds(3, files::Bytes(FRAME_BYTES, 0x00)));
}

}  // namespace
