// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
#include "present/position_move.hpp"

namespace present {

// Works out frame positions for seeking in unsigned arithmetic, stopping at 0 going back.
uint64_t position_after(PositionMove move, uint64_t position) {
    switch (move) {
        case PositionMove::Back:
            // Compared before subtracting, since an unsigned 100 - 350 would wrap to a huge
            // position.
            return position > POSITION_STEP_FRAMES ? position - POSITION_STEP_FRAMES : 0;
        case PositionMove::On:
            return position + POSITION_STEP_FRAMES;
        case PositionMove::Start:
            break;
    }
    return 0;
}

uint64_t position_of_newest(uint64_t frames_shown) {
    // With no frame shown yet, 0 - 1 would wrap.
    return frames_shown > 0 ? frames_shown - 1 : 0;
}

}  // namespace present
