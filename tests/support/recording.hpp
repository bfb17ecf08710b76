// Headless runs of the demo that collect their frames and console output.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pc/picture.hpp"
#include "run/headless_run.hpp"

namespace testing_support {

// Runs the demo headless, on the demo under test (support/demo_under_test.hpp),
// and returns every captured frame. A text replaces the built-in scroll text
// (a NUL is added when it has none).
struct Recording {
    run::HeadlessOutcome outcome;
    std::vector<pc::Picture> frames;
    std::string console;
    std::optional<std::vector<uint8_t>> text;  // the text the demo under test reads
};
Recording record(const std::filesystem::path& data_dir, int frames,
                 const std::vector<run::ScriptedKey>& keys = {},
                 const std::vector<uint8_t>* text = nullptr);

}  // namespace testing_support
