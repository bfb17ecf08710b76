// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The demo's monitor for an export from the page: the demo runs headless on
// its virtual clock, as fast as the module goes, and each frame of the file
// goes to a sink as RGBA - every frame of the demo at 70.086 a second, or
// resampled to another rate the way a display of that refresh shows them:
// the newest frame due (vsync: `zeptool record --resample drop`) or the two
// frames a refresh covers mixed by their shares (blend, as the window's
// blend pacing shows them: `--resample blend`).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "pc/monitor.hpp"
#include "pc/screen_picture.hpp"
#include "picture/picture_blend.hpp"
#include "present/frame_clock.hpp"
#include "present/pacing_mode.hpp"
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
    // Nothing: every frame of the demo. Else the file's rate, with Vsync or Blend.
    std::optional<present::FrameClock> file_clock;
    present::PacingMode pacing = present::PacingMode::Vsync;
    std::vector<run::ScriptedKey> keys;
};

class ExportMonitor final : public pc::Monitor {
  public:
    ExportMonitor(ExportSink& sink, ExportOptions options);

    // The scripted keys due by frame `frame` enter the buffer.
    void deliver_scripted_keys(int frame, pc::Keyboard& keyboard);
    // Hands the sink every output frame that shows this frame at the latest;
    // ends the run (pc::RunEnded) after the last wanted frame or a cancel.
    void show_frame(const pc::Picture& picture, pc::Keyboard& keyboard) override;
    // The demo's console text has no place in a file; a run that cannot
    // start shows as one without frames.
    void console_output(std::string_view) override {}

    uint64_t demo_frames_shown() const { return demo_frames_shown_; }
    uint64_t file_frames() const { return file_frames_; }
    bool cancelled() const { return cancelled_; }

  private:
    void emit(const RgbaPicture& picture);
    // Counts the frame the sink took, or ends the run when it cancelled.
    void taken(bool go_on);

    ExportSink& sink_;
    ExportOptions options_;
    size_t next_scripted_key_ = 0;
    uint64_t demo_frames_shown_ = 0;
    uint64_t file_frames_ = 0;
    uint64_t file_frames_wanted_ = 0;
    bool cancelled_ = false;
    // The pictures are too big for the stack.
    struct Pictures {
        pc::Picture previous{};
        picture::XrgbPicture mixed{};
        RgbaPicture rgba{};
    };
    std::unique_ptr<Pictures> pictures_ = std::make_unique<Pictures>();
};

}  // namespace web
