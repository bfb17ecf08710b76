// Which frames of the 70.086 Hz demo a GIF keeps at a given rate, and how
// long each kept frame stays, in the GIF's hundredths of a second, so that
// the delays add up to the length of the recording.
#pragma once

#include <cstdint>

namespace record {

class GifTiming {
  public:
    // Every second frame: 35.04 frames a second.
    GifTiming();
    // Throws errors::InputError unless 0 < fps <= 70.086.
    explicit GifTiming(double fps);
    bool keeps(int64_t frame) const;
    // Hundredths of a second from the start to the start of `frame`, rounded.
    static int64_t centiseconds_at(int64_t frame);

  private:
    // Kept frames that start before source frame `frame`.
    int64_t kept_index(int64_t frame) const;
    int64_t numerator_;
    int64_t denominator_;
};

}  // namespace record
