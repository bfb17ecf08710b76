// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// What every fuzz target shares: a fresh machine and demo for each input,
// inputs made of several parts, a private directory for the files the demo's
// loaders read, and the check that a message is one safe line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "files/read_file.hpp"
#include "pc/monitor.hpp"
#include "pc/picture.hpp"

namespace fuzz {

// An input holds its parts one after another, each ended by this line (the
// last part needs none), so that corpus files stay readable and a mutation
// can add, drop or join parts.
inline constexpr std::string_view PART_SEPARATOR = "\n--zep--\n";

std::vector<std::span<const uint8_t>> split_parts(std::span<const uint8_t> input);

// The part at `index`, or nothing when the input has fewer parts.
std::span<const uint8_t> part_or_empty(const std::vector<std::span<const uint8_t>>& parts,
                                       size_t index);

// The fuzzer's colour bytes laid out over frame after frame, each taken as
// a colour index (its low four bits); `next` counts the bytes used so far
// so that the next frame goes on where this one stopped. Black without
// colours.
pc::Picture picture_from_colours(std::span<const uint8_t> colours, size_t& next);

// A fresh demo under test (its machine at power-on), as before each run.
void reset_state();

// A monitor that shows nothing and keeps the demo's console text to itself,
// for the demo's loaders called outside a run.
class QuietMonitor final : public pc::Monitor {
  public:
    void show_frame(const pc::Picture&, pc::Keyboard&) override {}
    void console_output(std::string_view) override {}
};

// A directory of this process's own, emptied before each input; removed when
// the process ends.
const std::filesystem::path& scratch_directory();
void empty_scratch_directory();
void write_scratch_file(std::string_view name, std::span<const uint8_t> bytes);

// Ends the process (a finding) when `message` could break or colour the
// line it is printed on: a control byte, or a C1 control in UTF-8.
void require_one_line(std::string_view message);

// Ends the process with `what` on standard error: a property failed.
[[noreturn]] void finding(std::string_view what);

std::string_view as_text(std::span<const uint8_t> bytes);

}  // namespace fuzz
