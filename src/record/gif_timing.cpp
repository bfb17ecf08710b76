#include "record/gif_timing.hpp"

#include <cmath>
#include <cstdio>
#include <numeric>
#include <string>

#include "errors/errors.hpp"
#include "pc/timing.hpp"

namespace record {

namespace {
constexpr int64_t FPS_UNITS = 1000;  // --fps is taken to a thousandth of a frame a second
}

GifTiming::GifTiming() : numerator_(1), denominator_(2) {}

GifTiming::GifTiming(double fps) {
    const double units = fps * FPS_UNITS;
    const int64_t max_units = static_cast<int64_t>(pc::FRAME_RATE_NUMERATOR) * FPS_UNITS /
                              static_cast<int64_t>(pc::FRAME_RATE_DENOMINATOR);
    if (!std::isfinite(units) || std::llround(units) < 1 || std::llround(units) > max_units) {
        char limit[32];
        std::snprintf(limit, sizeof limit, "%.3f", static_cast<double>(max_units) / FPS_UNITS);
        throw errors::InputError("--fps must be more than 0 and at most " + std::string(limit) +
                                 ", the demo's own rate");
    }
    // Kept frames per source frame: fps / (25175000 / 359200).
    numerator_ = std::llround(units) * static_cast<int64_t>(pc::FRAME_RATE_DENOMINATOR);
    denominator_ = FPS_UNITS * static_cast<int64_t>(pc::FRAME_RATE_NUMERATOR);
    const int64_t common = std::gcd(numerator_, denominator_);
    numerator_ /= common;
    denominator_ /= common;
}

// Kept frame k shows the source frame on display at its time, the last one
// that starts at or before it: source frame i is kept when a kept frame's
// time falls within it, that is when ceil(i r) < ceil((i + 1) r) for r kept
// frames per source frame.
int64_t GifTiming::kept_index(int64_t frame) const {
    return (frame * numerator_ + denominator_ - 1) / denominator_;
}

bool GifTiming::keeps(int64_t frame) const {
    return kept_index(frame + 1) > kept_index(frame);
}

int64_t GifTiming::centiseconds_at(int64_t frame) {
    const auto dots = static_cast<int64_t>(pc::FRAME_DOTS);
    const auto clock = static_cast<int64_t>(pc::DOT_CLOCK_HZ);
    return (frame * dots * 100 * 2 + clock) / (2 * clock);
}

}  // namespace record
