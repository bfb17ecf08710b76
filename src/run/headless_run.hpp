// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Runs the demo without a screen on the machine's virtual clock: every run
// with the same data, keys and text gives the same frames, as fast as the
// machine allows. The recorders and most tests are built on it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "pc/picture.hpp"
#include "run/key_script.hpp"

namespace demo {
class Demo;
}  // namespace demo

namespace run {

struct HeadlessRun {
    std::filesystem::path data_dir = ".";
    int from = 0;    // the first frame captured (counted from 0); earlier ones run unseen
    int frames = 1;  // stop once frame from + frames - 1 has been captured
    std::vector<ScriptedKey> keys;
    std::optional<std::vector<uint8_t>> text;  // NUL-terminated, last byte before the NUL z
    // Where DOS standard output goes; empty: the process's standard output.
    std::function<void(std::string_view)> console;
};

struct HeadlessOutcome {
    int exit_status = 0;      // the demo's own: 0 normally, 1 after a missing file
    int frames_captured = 0;  // frames handed to on_frame (from `from` on)
    bool demo_ended = false;  // true when the demo ended by itself (Esc, missing file)
};

// `index` counts every frame of the run from 0, those before `from` too.
using FrameSink = std::function<void(int index, const pc::Picture& picture)>;

HeadlessOutcome run_headless(const HeadlessRun& run, const FrameSink& on_frame);

// A fresh demo for `run`: its data directory and text (which must outlive
// the demo), the virtual clock.
std::unique_ptr<demo::Demo> make_demo(const HeadlessRun& run);
// The same run on `demo`, made by make_demo(run), which the caller may look
// at while it runs (from on_frame) and after it.
HeadlessOutcome run_headless(demo::Demo& demo, const HeadlessRun& run, const FrameSink& on_frame);

}  // namespace run
