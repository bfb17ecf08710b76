/*
 * Advances a clock by the clamped gap between refresh timestamps and compares it, converted to
 * dots, with machine time.
 */
#include "web/frame_pacer.hpp"

#include <algorithm>

namespace web {

void FramePacer::refresh(double timestamp_ms) {
    if (last_refresh_ms_) {
        clock_ms_ += std::clamp(timestamp_ms - *last_refresh_ms_, 0.0, MAX_REFRESH_STEP_MS);
    }
    last_refresh_ms_ = timestamp_ms;
}

bool FramePacer::due(uint64_t dots) const {
    return clock_ms_ * DOTS_PER_MS >= static_cast<double>(dots);
}

}  // namespace web
