// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "support/recording.hpp"

#include "pc/keyboard.hpp"
#include "support/headless_on_demo.hpp"

namespace testing_support {

namespace {

// From the start speed 5 to the top speed 32, one + a frame.
constexpr int SPEED_STEPS = 27;

}  // namespace

Recording record(const std::filesystem::path& data_dir, int frames,
                 const std::vector<run::ScriptedKey>& keys, const std::vector<uint8_t>* text,
                 int first_kept) {
    Recording recording;
    run::HeadlessRun run;
    run.data_dir = data_dir;
    run.frames = frames;
    run.keys = keys;
    if (text != nullptr) {
        run.text = *text;
        if (run.text->empty() || run.text->back() != 0) run.text->push_back(0);
    }
    run.console = [&recording](std::string_view chunk) { recording.console += chunk; };
    recording.outcome =
        run_on_the_demo(run, [&recording, first_kept](int index, const pc::Picture& picture) {
            if (index >= first_kept) recording.frames.push_back(picture);
            recording.text_places.push_back(the_demo().text_index);
        });
    // Moving the text keeps its bytes where the demo under test reads them.
    recording.text = std::move(run.text);
    return recording;
}

std::vector<run::ScriptedKey> top_speed_keys() {
    std::vector<run::ScriptedKey> keys;
    for (int frame = 1; frame <= SPEED_STEPS; ++frame) keys.push_back({frame, pc::KEY_PLUS});
    return keys;
}

}  // namespace testing_support
