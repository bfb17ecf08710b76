// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Whole headless runs on fuzzed data sets and key scripts: the demo starts
// from its six data files (any of which may be missing, short, long or
// garbage), takes the scripted keys, and runs for a few frames, as
// `zeptool record` runs it.
//
// Input parts: the run's length (its first byte: 1 to 32 frames), the key
// script, then ZEP.QX1 .. ZEP.QX6 (a part left out is a missing file).
//
// Checked: every picture holds colour indices only; a run that ends with the
// demo's missing-file status has a file that zeptool names; a run that the
// demo did not end gives all the frames asked for.
#include <cstdint>
#include <string>

#include "errors/errors.hpp"
#include "formats/data_files.hpp"
#include "run/data_directory.hpp"
#include "run/headless_run.hpp"
#include "run/key_script.hpp"
#include "target_support.hpp"

namespace {

constexpr int MAX_FRAMES = 32;
constexpr size_t FIRST_FILE_PART = 2;
constexpr uint8_t COLOURS = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::reset_state();
    const auto parts = fuzz::split_parts({data, size});
    const auto control = fuzz::part_or_empty(parts, 0);
    fuzz::empty_scratch_directory();
    for (size_t file = 0; file < formats::DATA_FILE_NAMES.size(); ++file) {
        if (FIRST_FILE_PART + file < parts.size()) {
            fuzz::write_scratch_file(formats::DATA_FILE_NAMES[file], parts[FIRST_FILE_PART + file]);
        }
    }

    run::HeadlessRun run;
    run.data_dir = fuzz::scratch_directory();
    run.frames = 1 + (control.empty() ? 0 : control[0] % MAX_FRAMES);
    try {
        run.keys = run::parse_key_script(fuzz::as_text(fuzz::part_or_empty(parts, 1)));
    } catch (const errors::InputError& error) {
        fuzz::require_one_line(error.what());
    }
    std::string console;
    run.console = [&console](std::string_view text) { console.append(text); };
    const run::HeadlessOutcome outcome =
        run::run_headless(run, [](int, const pc::Picture& picture) {
            for (const uint8_t colour : picture) {
                if (colour >= COLOURS) fuzz::finding("a picture holds no colour index");
            }
        });
    if (outcome.exit_status != 0) {
        if (outcome.exit_status != 1 || !run::first_missing_data_file(run.data_dir)) {
            fuzz::finding("the demo stopped without a missing file to name");
        }
    } else if (!outcome.demo_ended && outcome.frames_captured != run.frames) {
        fuzz::finding("a run the demo did not end gave fewer frames than asked for");
    }
    return 0;
}
