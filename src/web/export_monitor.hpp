// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The demo's monitor for an export from the page: the demo runs headless on
// its virtual clock, as fast as the module goes, and each frame of the file
// goes to a sink as RGBA - every frame of the demo at 70.086 a second, or
// resampled to another rate by the recorders' own rule
// (picture/frame_resampler): the frame on the screen as a file frame begins
// (drop) or the two frames that cover most of it mixed by their shares
// (blend), so that the file's pictures are those of `zeptool record --fps
// RATE --resample drop|blend` of the same run.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "pc/monitor.hpp"
#include "pc/screen_picture.hpp"
#include "picture/frame_resampler.hpp"
#include "run/key_script.hpp"

namespace web {

// One frame of the file: 320x200 RGBA words (R in the low byte).
using RgbaPicture = std::array<uint32_t, pc::SCREEN_PIXELS>;

class ExportSink {
  public:
    virtual ~ExportSink() = default;
    // Takes output frame `index`; false ends the export (cancelled).
    virtual bool take(const RgbaPicture& picture, uint64_t index) = 0;
    // Takes the demo's own frame `index`, where the file has every one: by
    // default as RGBA (made in `rgba`) through take(); a sink that keeps
    // colour indices (a GIF) takes them as they are.
    virtual bool take_demo_frame(const pc::Picture& picture, uint64_t index, RgbaPicture& rgba);
};

struct ExportOptions {
    int demo_frames = 1;  // the run ends after frame demo_frames - 1, as zeptool record --frames
    // Nothing: every frame of the demo. Else the file's rate, its frames
    // dropped or blended.
    std::optional<picture::FrameRate> file_rate;
    picture::Resample resample = picture::Resample::Drop;
    std::vector<run::ScriptedKey> keys;
};

class ExportMonitor final : public pc::Monitor {
  public:
    ExportMonitor(ExportSink& sink, ExportOptions options);

    // The scripted keys due by frame `frame` enter the buffer.
    void deliver_scripted_keys(int frame, pc::Keyboard& keyboard);
    // Hands the sink every output frame complete with this frame; ends the
    // run (pc::RunEnded) after the last wanted frame, with the file frames
    // still due, or at a cancel.
    void show_frame(const pc::Picture& picture, pc::Keyboard& keyboard) override;
    // The run ended before its last wanted frame (the demo ended by itself):
    // the sink gets the file frames still due, as a recording's end gives.
    void finish();
    // The demo's console text has no place in a file; a run that cannot
    // start shows as one without frames.
    void console_output(std::string_view) override {}

    uint64_t demo_frames_shown() const { return demo_frames_shown_; }
    uint64_t file_frames() const { return file_frames_; }
    bool cancelled() const { return cancelled_; }

  private:
    // Hands the sink the file frames `due`; false once it cancelled.
    bool hand_over(std::span<const picture::OutputFrame> due);
    // Counts the frame the sink took; false when it cancelled.
    bool taken(bool go_on);

    ExportSink& sink_;
    ExportOptions options_;
    size_t next_scripted_key_ = 0;
    uint64_t demo_frames_shown_ = 0;
    uint64_t file_frames_ = 0;
    bool cancelled_ = false;
    bool finished_ = false;
    // The picture is too big for the stack.
    struct Pictures {
        RgbaPicture rgba{};
    };
    std::unique_ptr<Pictures> pictures_ = std::make_unique<Pictures>();
    // At another rate than the demo's: its frames, resampled.
    std::optional<picture::ResampledFrames> resampled_;
};

}  // namespace web
