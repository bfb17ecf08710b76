// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// zep built without SDL2: there is never a window to open.
#include "play/window_front_end.hpp"

namespace play {

bool window_possible() {
    return false;
}

std::optional<int> play_in_window(const PlayOptions&, std::string& why_not) {
    why_not = "cannot open a window: zep was built without SDL2";
    return std::nullopt;
}

}  // namespace play
