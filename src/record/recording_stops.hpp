// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The ways a recording ends before its last frame, each with its message and
// exit status (files/errors.hpp):
//  - Ctrl-C: the frame under way is completed, no further one is taken, and
//    the file is finished as a complete one under its name: "stopped by
//    Ctrl-C: 812 of 3000 frames written to "x.raw"", STATUS_ENDED_EARLY.
//  - SIGTERM, SIGHUP or a second Ctrl-C: the writer is let go unfinished, so
//    its temporary goes and the old file under the name stays (a PNG
//    sequence written in place keeps the pictures written); status 128 +
//    the signal's number.
//  - The reader of a pipe or FIFO went away: "the reader of "p.y4m" went
//    away after 812 frames", STATUS_OUTPUT_CLOSED.
// Its calls go around the writer's; each throws errors::Failure when the
// recording must end.
#pragma once

#include <string>

#include "errors/errors.hpp"
#include "record/stop_signals.hpp"

namespace record {

class RecordingStops {
  public:
    // `out` as the user named the output ("-": standard output); `in_place`:
    // a PNG sequence whose pictures take their names as they are written.
    RecordingStops(const std::string& out, bool in_place);

    // Before each frame: ends the run (pc::RunEnded) after a Ctrl-C, or
    // abandons it after an abandoning signal.
    void before_frame() const;
    void frame_written() { ++frames_written_; }
    // Before the writer's finish(): abandons the run after an abandoning
    // signal, and a run stopped before its first frame (nothing to keep).
    void before_finish() const;
    // After the writer's finish(): a run that Ctrl-C stopped ends with
    // STATUS_ENDED_EARLY, saying how many frames the file holds.
    void after_finish(int frames_wanted) const;
    // A failed write, told as what caused it: an abandoning signal that
    // interrupted it, or a reader gone; else `error` itself.
    [[noreturn]] void explain(const errors::OutputError& error) const;

    int frames_written() const { return frames_written_; }

  private:
    [[noreturn]] void abandon(int signal) const;

    StopSignals signals_;
    std::string name_;  // quoted, or "standard output"
    bool direct_;       // a pipe, FIFO or device, written without a temporary
    bool in_place_;
    int frames_written_ = 0;
};

}  // namespace record
