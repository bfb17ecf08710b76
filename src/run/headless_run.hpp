// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Runs the demo without a screen on the machine's virtual clock: every run
// with the same data, keys and text gives the same frames, as fast as the
// machine allows. The recorders and most tests are built on it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "pc/picture.hpp"
#include "run/key_script.hpp"

namespace run {

struct HeadlessRun {
    std::filesystem::path data_dir = ".";
    int frames = 1;  // stop once frame frames - 1 has been captured
    std::vector<ScriptedKey> keys;
    std::optional<std::vector<uint8_t>> text;  // NUL-terminated, last byte before the NUL z
    // Where DOS standard output goes; empty: the process's standard output.
    std::function<void(std::string_view)> console;
};

struct HeadlessOutcome {
    int exit_status = 0;      // the demo's own: 0 normally, 1 after a missing file
    int frames_captured = 0;  // frames handed to on_frame
    bool demo_ended = false;  // true when the demo ended by itself (Esc, missing file)
};

using FrameSink = std::function<void(int index, const pc::Picture& picture)>;

HeadlessOutcome run_headless(const HeadlessRun& run, const FrameSink& on_frame);

}  // namespace run
