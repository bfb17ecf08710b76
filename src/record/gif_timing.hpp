// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Which frames of the 70.086 Hz demo a GIF keeps at a given rate, and how
// long each kept frame stays, in the GIF's hundredths of a second, so that
// the delays add up to the length of the recording. The frames kept are the
// ones the drop rule of record/frame_rate shows; a GIF has 16 colours and
// no room for blended ones.
#pragma once

#include <cstdint>

#include "record/frame_rate.hpp"

namespace record {

class GifTiming {
  public:
    // Every second frame: 35.04 frames a second.
    GifTiming();
    // Throws errors::InputError unless 0 < fps <= 70.086.
    explicit GifTiming(double fps);
    bool keeps(int64_t frame) const;

  private:
    FrameRate rate_;
};

}  // namespace record
