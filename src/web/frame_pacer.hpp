// When the page lets the demo go on to its next frame. The machine runs on
// its virtual clock, where drawing a frame takes no time; the page holds each
// frame back until it falls due on the demo's own clock (the adapter's
// 70.086 Hz), and that clock runs from the timestamps of the page's refreshes.
// Each refresh thus shows the newest frame that has come due, whatever the
// browser's refresh rate.
//
// While the page is hidden the clock stands still; it goes on from where it
// stopped when the page is shown again, so no frames are made up for. A stall
// of the page (a busy browser, a sleeping computer) moves the clock by at most
// MAX_REFRESH_STEP_MS, for the same reason.
//
// This is the whole pacing decision of the page, kept apart so that another
// presentation policy can take its place.
#pragma once

#include <cstdint>
#include <optional>

#include "pc/timing.hpp"

namespace web {

// The longest step of the demo clock between two refreshes.
inline constexpr double MAX_REFRESH_STEP_MS = 250.0;
// Dots of the adapter's clock per millisecond (25.175 MHz).
inline constexpr double DOTS_PER_MS = static_cast<double>(pc::DOT_CLOCK_HZ) / 1000.0;

class FramePacer {
  public:
    // A refresh of the page at `timestamp_ms`, the time the browser hands its
    // animation-frame callbacks. The first refresh (and the first after a
    // pause) starts the clock at the time it stopped.
    void refresh(double timestamp_ms);
    // The page was hidden: the clock stops at the last refresh.
    void pause() { last_refresh_ms_.reset(); }

    // True when machine time `dots` (dots since the machine's reset) has come
    // on the demo clock.
    bool due(uint64_t dots) const;
    // The demo clock, in milliseconds since the first refresh.
    double clock_ms() const { return clock_ms_; }

  private:
    std::optional<double> last_refresh_ms_;
    double clock_ms_ = 0;
};

}  // namespace web
