// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The demo's frames resampled to a file's frame rate: the one rule that
// `zeptool record` and the page's exports share, so that a file of the same
// run at the same rate shows the same pictures whichever made it. The demo
// runs on the adapter's retrace, 25175000 / 359200 = 70.086 frames a second;
// a GIF or a video at another rate shows in each of its frames either the
// demo's frame on screen when that frame starts (drop: frames are dropped
// below 70.086 and repeated above it) or the two demo frames that cover most
// of its time, mixed by the time each covers (blend: a frame that shows for
// a moment only still shows, faded, rather than being dropped).
//
// A file is no display: the window's blend pacing (present/schedule) has a
// rule of its own for refreshes whose times it measures, the two frames
// around a refresh's mean frame, whose weights differ from these where a
// refresh covers three frames.
//
// Times are exact: demo frame i lasts from i A to (i + 1) A and output frame
// k from k B to (k + 1) B, A and B whole numbers in a common unit.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "pc/screen_picture.hpp"

namespace picture {

// Frames a second as an exact fraction.
struct FrameRate {
    int64_t numerator = 1;
    int64_t denominator = 1;
    double per_second() const {
        return static_cast<double>(numerator) / static_cast<double>(denominator);
    }
    bool operator==(const FrameRate&) const = default;
};

// The demo's own rate, 25175000 / 359200.
FrameRate demo_frame_rate();

// A file's rate is taken to a thousandth of a frame a second (59.94 is
// 59940/1000), for `zeptool record --fps` and the page's exports alike.
inline constexpr int64_t FPS_UNITS = 1000;

// `thousandths` / 1000 frames a second, reduced (`thousandths` above 0).
FrameRate frame_rate_of_thousandths(int64_t thousandths);

enum class Resample {
    Drop,   // each output frame is the demo's frame on screen when it starts
    Blend,  // each output frame mixes the two demo frames that cover most of it
};

// Output frames that start before demo frame `frame` starts, at `rate`:
// ceil(frame A / B). Demo frame i is shown (drop) by the output frames from
// output_frames_before(i) to output_frames_before(i + 1) - 1, and a
// recording of N demo frames has output_frames_before(N) output frames.
int64_t output_frames_before(FrameRate rate, int64_t frame);

// One frame of the output: what it shows of the demo.
struct OutputFrame {
    int64_t older = 0;  // a demo frame, counted from 0
    int64_t newer = 0;  // the later of the two mixed; equal to older for one frame
    // 256ths of the newer frame in the mix: 256 when the output shows one frame.
    uint16_t newer_weight = FULL_WEIGHT;
    static constexpr uint16_t FULL_WEIGHT = 256;
    bool single() const { return older == newer; }
    bool operator==(const OutputFrame&) const = default;
};

// Steps through a recording's demo frames, in order, and says which output
// frames each one completes.
class FrameResampler {
  public:
    FrameResampler(FrameRate output, Resample how);

    // The output frames complete once demo frame `frame` (0, 1, 2, ...) is
    // in, into `out` (emptied first).
    void after_frame(int64_t frame, std::vector<OutputFrame>& out);
    // The output frames still due when the recording ends after `frames`
    // demo frames: those that start before its end, into `out`.
    void at_end(int64_t frames, std::vector<OutputFrame>& out);
    // The oldest demo frame that an output frame still due can show: a
    // writer keeps the pictures from this one on.
    int64_t oldest_needed() const;
    // Output frames given so far.
    int64_t emitted() const { return next_output_; }

  private:
    // Output frame `k` of a recording whose frames end at `end` (time units).
    OutputFrame blend_output(int64_t k, int64_t end) const;

    Resample how_;
    int64_t demo_period_;    // A
    int64_t output_period_;  // B
    int64_t next_output_ = 0;
};

// The resampler with the demo's pictures that its output frames show: it
// takes each picture of the run as it comes and keeps those that an output
// frame still due may show, so that a writer needs keep none of its own.
class ResampledFrames {
  public:
    ResampledFrames(FrameRate output, Resample how);

    // Takes the run's next picture; the output frames it completes, valid
    // until the next call. Their pictures are picture(frame).
    std::span<const OutputFrame> add(const pc::Picture& picture);
    // The run ended after the pictures taken: the output frames still due.
    std::span<const OutputFrame> finish();
    // Demo frame `frame`, one of an output frame given by the last call.
    const pc::Picture& picture(int64_t frame) const;
    // Pictures taken so far.
    int64_t received() const { return received_; }

  private:
    FrameResampler resampler_;
    std::deque<pc::Picture> kept_;
    int64_t kept_first_ = 0;  // the demo frame of kept_.front()
    int64_t received_ = 0;
    std::vector<OutputFrame> due_;
};

}  // namespace picture
