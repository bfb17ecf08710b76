// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Choosing a display mode whose refresh is a whole multiple of the demo's.
#include "present/display_mode_choice.hpp"

#include <cmath>
#include <tuple>

#include "present/frame_clock.hpp"

namespace present {

namespace {

// How far `hz` is from its nearest whole multiple of the demo's rate, as a share.
double multiple_error(double hz) {
    const double ratio = hz / DEMO_CLOCK.hz();
    const double nearest = std::round(ratio);
    return nearest >= 1 ? std::abs(ratio / nearest - 1) : 1;
}

}  // namespace

int demo_multiple(double hz) {
    if (!(hz > 0) || multiple_error(hz) > DEMO_MULTIPLE_TOLERANCE) return 0;
    return static_cast<int>(std::lround(hz / DEMO_CLOCK.hz()));
}

std::optional<size_t> choose_display_mode(std::span<const DisplayMode> modes,
                                          const DisplayMode& desktop) {
    if (demo_multiple(desktop.refresh_hz) > 0) return std::nullopt;
    std::optional<size_t> chosen;
    // Larger is better in every place of the key.
    const auto key = [&desktop](const DisplayMode& mode) {
        const bool desktop_size = mode.width == desktop.width && mode.height == desktop.height;
        return std::make_tuple(desktop_size, static_cast<long long>(mode.width) * mode.height,
                               -multiple_error(mode.refresh_hz), mode.refresh_hz);
    };
    for (size_t i = 0; i < modes.size(); ++i) {
        const DisplayMode& mode = modes[i];
        if (demo_multiple(mode.refresh_hz) == 0) continue;
        if (mode.width < MIN_MODE_WIDTH || mode.height < MIN_MODE_HEIGHT) continue;
        if (!chosen || key(mode) > key(modes[*chosen])) chosen = i;
    }
    return chosen;
}

}  // namespace present
