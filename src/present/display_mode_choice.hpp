// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Which of a display's modes suits the demo in fullscreen: one whose
// refresh is a whole multiple of the demo's 70.086 Hz (within 0.5 %), so
// that every frame is on the display for the same number of refreshes and
// vsync shows the demo without judder (1 refresh a frame at 70 Hz, 2 at
// 140 Hz). A pure choice over the list the platform gives (SDL's rates are
// whole numbers: 70 is 0.12 % off 70.086, well within).
//
// Among the modes that qualify, the desktop's own size comes first (the
// picture stays as sharp and the display need not change resolution), then
// the largest size; among equals the rate nearest a whole multiple (slips
// come rarer), then the higher rate. A mode smaller than 960x720 (the 4:3
// picture three times over) never qualifies: the sharpness lost would cost
// more than the judder saved (720x400 at 70 Hz, the text mode many
// monitors list, is such a mode). Nothing is chosen where
// the desktop's mode qualifies already or no mode does.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

namespace present {

inline constexpr double DEMO_MULTIPLE_TOLERANCE = 0.005;
inline constexpr int MIN_MODE_WIDTH = 960;
inline constexpr int MIN_MODE_HEIGHT = 720;

struct DisplayMode {
    int width = 0;
    int height = 0;
    double refresh_hz = 0;  // 0: not known
};

// The refreshes per demo frame of a display of `hz`: its whole multiple of
// the demo's rate within the tolerance, 0 if none.
int demo_multiple(double hz);

// The index of the mode to switch to, in `modes`, or nothing.
std::optional<size_t> choose_display_mode(std::span<const DisplayMode> modes,
                                          const DisplayMode& desktop);

}  // namespace present
