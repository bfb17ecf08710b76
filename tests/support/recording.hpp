// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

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
// and returns every captured frame from frame `first_kept` on (frames[0] is
// frame first_kept), so that a long run keeps only the end it is about, and
// the reader's place in the text (text_index) at the end of every frame. A
// text replaces the built-in scroll text (a NUL is added when it has none).
struct Recording {
    run::HeadlessOutcome outcome;
    std::vector<pc::Picture> frames;
    std::vector<int16_t> text_places;
    std::string console;
    std::optional<std::vector<uint8_t>> text;  // the text the demo under test reads
};
Recording record(const std::filesystem::path& data_dir, int frames,
                 const std::vector<run::ScriptedKey>& keys = {},
                 const std::vector<uint8_t>* text = nullptr, int first_kept = 0);

// The keys that take the demo from its start speed to its top speed by
// frame 27, so that the row takes a byte of the text almost every frame.
std::vector<run::ScriptedKey> top_speed_keys();

}  // namespace testing_support
