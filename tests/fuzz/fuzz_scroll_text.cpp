// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Scroll texts (`--text FILE`, `zeptool text`): any bytes as a text file,
// shown by the demo with the default data set for a few frames at the top
// speed, so that the row takes about one byte of the text a frame.
//
// Input parts: the text file, then one byte giving the run's length (8 to
// 71 frames).
//
// Checked: a text is refused in one safe line or shown; its listing is made
// whatever bytes it holds.
#include <cstdint>
#include <string>

#include "errors/errors.hpp"
#include "files/file_set.hpp"
#include "pc/keyboard.hpp"
#include "run/headless_run.hpp"
#include "run/scroll_text_file.hpp"
#include "target_support.hpp"
#include "tools/default_data.hpp"
#include "tools/scroll_text_listing.hpp"

namespace {

constexpr int SHORTEST_RUN = 8;
constexpr int LONGEST_EXTRA = 64;
// From the start speed to the top speed, one + a frame.
constexpr int SPEED_KEYS = 28;

const std::filesystem::path& default_data_directory() {
    static const std::filesystem::path directory = [] {
        const std::filesystem::path path = fuzz::scratch_directory() / "data";
        files::write_files_atomically(tools::default_data_set(path));
        return path;
    }();
    return directory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::reset_state();
    const auto parts = fuzz::split_parts({data, size});
    const auto length = fuzz::part_or_empty(parts, 1);
    (void)tools::format_scroll_text(parts[0]);

    run::HeadlessRun run;
    run.data_dir = default_data_directory();
    fuzz::write_scratch_file("text.txt", parts[0]);
    try {
        run.text = run::load_scroll_text_file(fuzz::scratch_directory() / "text.txt");
    } catch (const errors::InputError& error) {
        fuzz::require_one_line(error.what());
        return 0;
    }
    run.frames = SHORTEST_RUN + (length.empty() ? 0 : length[0] % LONGEST_EXTRA);
    for (int frame = 0; frame < SPEED_KEYS; ++frame) run.keys.push_back({frame, pc::KEY_PLUS});
    run.console = [](std::string_view) {};
    (void)run::run_headless(run, {});
    return 0;
}
