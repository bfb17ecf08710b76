// Whole headless runs of the default data set compared with stored frame
// hashes. Every frame on the virtual clock is reproducible, so any change in
// what the demo shows, however small, changes a hash here. When a change is
// meant (new data, a mended fault), run with ZEP_PRINT_GOLDEN=1 to see the
// new values and update the table after looking at the frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "run/headless_run.hpp"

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
    std::map<int, uint64_t> hashes;
    uint64_t chained = 14695981039346656037ull;
    const auto outcome = run::run_headless(run, [&](int index, const pc::Picture& picture) {
        chained = fnv1a(picture, chained);
        if (golden.frame_hashes.count(index) != 0) hashes[index] = fnv1a(picture);
    });
    ASSERT_EQ(outcome.frames_captured, golden.frames);
    if (std::getenv("ZEP_PRINT_GOLDEN") != nullptr) {
        for (const auto& [index, hash] : hashes) {
            std::printf("%s frame %d: 0x%016llxull\n", golden.name, index,
                        static_cast<unsigned long long>(hash));
        }
        std::printf("%s chained: 0x%016llxull\n", golden.name,
                    static_cast<unsigned long long>(chained));
    }
    for (const auto& [index, expected] : golden.frame_hashes) {
        EXPECT_EQ(hashes[index], expected) << golden.name << " frame " << index;
    }
    EXPECT_EQ(chained, golden.chained) << golden.name;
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
