// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Whole runs of the default data set, headless and recorded by zeptool,
// compared with stored frame hashes. Every frame on the virtual clock is reproducible, so any
// change in what the demo shows, however small, changes a hash here. When a change is meant (new
// data, a mended fault), run with ZEP_PRINT_GOLDEN=1 to see the new values and update the table
// after looking at the frames.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "run/headless_run.hpp"
#include "support/fixtures.hpp"

namespace {

uint64_t fnv1a(const pc::Picture& picture, uint64_t hash = 14695981039346656037ull) {
    for (uint8_t pixel : picture) {
        hash ^= pixel;
        hash *= 1099511628211ull;
    }
    return hash;
}

struct GoldenRun {
    const char* name;
    const char* keys;
    int frames;
    // Hashes of selected frames, and of all frames chained together.
    std::map<int, uint64_t> frame_hashes;
    uint64_t chained;
};

// The hashes of a run's frames as they come, compared at the end with the
// stored ones.
class FrameHashes {
  public:
    explicit FrameHashes(const GoldenRun& golden) : golden_(golden) {}

    void add(int index, const pc::Picture& picture) {
        chained_ = fnv1a(picture, chained_);
        if (golden_.frame_hashes.count(index) != 0) hashes_[index] = fnv1a(picture);
        ++frames_;
    }

    void expect_golden(std::string_view source) {
        ASSERT_EQ(frames_, golden_.frames) << source;
        if (std::getenv("ZEP_PRINT_GOLDEN") != nullptr) {
            for (const auto& [index, hash] : hashes_) {
                std::printf("%s frame %d: 0x%016llxull\n", golden_.name, index,
                            static_cast<unsigned long long>(hash));
            }
            std::printf("%s chained: 0x%016llxull\n", golden_.name,
                        static_cast<unsigned long long>(chained_));
        }
        for (const auto& [index, expected] : golden_.frame_hashes) {
            EXPECT_EQ(hashes_[index], expected)
                << source << ": " << golden_.name << " frame " << index;
        }
        EXPECT_EQ(chained_, golden_.chained) << source << ": " << golden_.name;
    }

  private:
    const GoldenRun& golden_;
    std::map<int, uint64_t> hashes_;
    uint64_t chained_ = 14695981039346656037ull;
    int frames_ = 0;
};

class Golden : public ::testing::TestWithParam<GoldenRun> {};

TEST_P(Golden, FramesMatchTheStoredHashes) {
    const std::filesystem::path data = std::filesystem::path(ZEP_BINARY_DIR) / "data";
    ASSERT_TRUE(std::filesystem::exists(data / "ZEP.QX1"))
        << "the build makes the default data set";
    const GoldenRun& golden = GetParam();
    run::HeadlessRun run;
    run.data_dir = data;
    run.frames = golden.frames;
    run.keys = run::parse_key_script(golden.keys);
    run.console = [](std::string_view) {};
    FrameHashes hashes(golden);
    run::run_headless(run,
                      [&](int index, const pc::Picture& picture) { hashes.add(index, picture); });
    hashes.expect_golden("headless run");
}

std::string shell_quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The same frames from the program a user runs: zeptool's raw recording,
// read through a pipe. The build's zeptool and data set, or those that
// ZEP_GOLDEN_ZEPTOOL and ZEP_GOLDEN_DATA name (the package test points them
// into the unpacked package).
TEST_P(Golden, ZeptoolRecordsTheSameFrames) {
    const char* const zeptool_override = std::getenv("ZEP_GOLDEN_ZEPTOOL");
    const char* const data_override = std::getenv("ZEP_GOLDEN_DATA");
    const std::string zeptool = zeptool_override != nullptr
                                    ? std::string(zeptool_override)
                                    : std::string(ZEP_BINARY_DIR) + "/zeptool";
    const std::string data = data_override != nullptr ? std::string(data_override)
                                                      : std::string(ZEP_BINARY_DIR) + "/data";
    const GoldenRun& golden = GetParam();
    testing_support::TempDir dir;
    // A name with the raw format's extension for zeptool's standard output,
    // which it writes directly, being no regular file.
    std::filesystem::create_symlink("/dev/stdout", dir / "frames.raw");
    std::string command = shell_quoted(zeptool) + " record --data " + shell_quoted(data) +
                          " --frames " + std::to_string(golden.frames) + " -o " +
                          shell_quoted((dir / "frames.raw").string()) + " 2> " +
                          shell_quoted((dir / "err.txt").string());
    if (golden.keys[0] != '\0') command += " --keys " + shell_quoted(golden.keys);
    FILE* const frames = ::popen(command.c_str(), "r");
    ASSERT_NE(frames, nullptr) << command;
    FrameHashes hashes(golden);
    pc::Picture picture{};
    for (int index = 0; std::fread(picture.data(), 1, picture.size(), frames) == picture.size();
         ++index) {
        hashes.add(index, picture);
    }
    const int status = ::pclose(frames);
    const files::Bytes err = testing_support::read_file(dir / "err.txt");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << command << "\n"
        << std::string(err.begin(), err.end());
    hashes.expect_golden(zeptool);
}

INSTANTIATE_TEST_SUITE_P(DefaultDataSet, Golden,
                         ::testing::Values(
                             // The opening: the makers' name word by word, each standing still and
                             // flying off.
                             GoldenRun{"opening",
                                       "",
                                       1200,
                                       {{0, 0xd6976b48a1253e43ull},
                                        {1, 0xd0e6c5968aa7b2a3ull},
                                        {150, 0x9adb22613d9ae037ull},
                                        {400, 0x50f405506d62b64full},
                                        {1199, 0xe85c361c61fb8637ull}},
                                       0x5e3404d36ea1b690ull},
                             // Speed changes up and down and an ignored key.
                             GoldenRun{"keys",
                                       "30:+,31:+,32:+,200:-,400:x,700:-,701:-",
                                       1500,
                                       {{100, 0x0371094f32f648c4ull},
                                        {500, 0xed7c421acc03d377ull},
                                        {1499, 0x6c16e0aeec3eea60ull}},
                                       0x92659d091133eec1ull}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
