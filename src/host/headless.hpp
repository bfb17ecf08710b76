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

namespace host {

// A key that enters the BIOS buffer just after the retrace of frame
// `frame` - 1 begins (frame 0: before the demo starts).
struct ScriptedKey {
    int frame;
    uint16_t key_word;
};

// "FRAME:KEY,..." with KEY one of + - esc or a printable ASCII character.
// Throws std::invalid_argument naming the bad entry.
std::vector<ScriptedKey> parse_key_script(std::string_view script);

// The bytes of a scroll text file, NUL-terminated. Throws std::runtime_error
// when it cannot be read and std::invalid_argument when its last byte (before
// an optional trailing NUL) is not z.
std::vector<uint8_t> load_scroll_text_file(const std::filesystem::path& path);

struct HeadlessRun {
    std::filesystem::path data_dir = ".";
    int frames = 1;  // stop once frame frames - 1 has been captured
    std::vector<ScriptedKey> keys;
    std::optional<std::vector<uint8_t>> text;  // NUL-terminated, last byte before the NUL z
    // Where DOS standard output goes; empty: the process's standard output.
    std::function<void(std::string_view)> console;
};

struct RunOutcome {
    int exit_status = 0;      // the demo's own: 0 normally, 1 after a missing file
    int frames_captured = 0;  // frames handed to on_frame
    bool demo_ended = false;  // true when the demo ended by itself (Esc, missing file)
};

using FrameSink = std::function<void(int index, const pc::Picture& picture)>;

RunOutcome run_headless(const HeadlessRun& run, const FrameSink& on_frame);

}  // namespace host
