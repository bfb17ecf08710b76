// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Frame rates of recordings, and the demo's frames resampled to them. The
// demo runs on the adapter's retrace, 25175000 / 359200 = 70.086 frames a
// second; a GIF or a video at another rate shows in each of its frames
// either the demo's frame on screen when that frame starts (drop: frames are
// dropped below 70.086 and repeated above it) or the two demo frames that
// cover most of its time, mixed by the time each covers (blend: what the
// window's blend pacing shows on a refresh, so that a frame that shows for
// a moment only still shows, faded, rather than being dropped).
//
// Times are exact: demo frame i lasts from i A to (i + 1) A and output frame
// k from k B to (k + 1) B, A and B whole numbers in a common unit.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace record {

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

// --fps is taken to a thousandth of a frame a second (59.94 is 59940/1000).
inline constexpr int64_t FPS_UNITS = 1000;

// `fps` as a rate, or errors::InputError ("--fps must be more than 0 and at
// most MAX" and `limit_note` after it) unless it is more than 0 and at most
// `max_thousandths` / 1000 once taken to a thousandth.
FrameRate parse_fps(double fps, int64_t max_thousandths, std::string_view limit_note = {});

enum class Resample {
    Drop,   // each output frame is the demo's frame on screen when it starts
    Blend,  // each output frame mixes the two demo frames that cover most of it
};

// "drop" or "blend"; errors::InputError naming --resample otherwise.
Resample parse_resample(std::string_view text);

// Output frames that start before demo frame `frame` starts, at `rate`:
// ceil(frame A / B). Demo frame i is shown (drop) by the output frames from
// output_frames_before(i) to output_frames_before(i + 1) - 1.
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

}  // namespace record
