// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The demo's clock as a pause sees it: it can stand still and go on again
// where it stood. The window and the page pause their presenter's clock; the
// terminal, which runs the machine on the real clock, holds the frame in its
// monitor and restarts the machine's clock when it goes on.
#pragma once

#include <cstdint>

namespace present {

class StoppableClock {
  public:
    virtual void pause(int64_t now_ns) = 0;
    virtual void resume(int64_t now_ns) = 0;
    virtual bool paused() const = 0;

  protected:
    StoppableClock() = default;
    StoppableClock(const StoppableClock&) = default;
    StoppableClock& operator=(const StoppableClock&) = default;
    ~StoppableClock() = default;
};

}  // namespace present
