// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Names of the pacing modes, both ways.
#include "present/pacing_mode.hpp"

namespace present {

std::string_view pacing_mode_name(PacingMode mode) {
    switch (mode) {
        case PacingMode::Vsync:
            return "vsync";
        case PacingMode::Blend:
            return "blend";
        case PacingMode::Retime:
            return "retime";
        case PacingMode::Free:
            return "free";
    }
    // Reached only by a value outside the enum, which reads as the default mode.
    return "vsync";
}

std::optional<PacingMode> parse_pacing_mode(std::string_view text) {
    // Searches the names given above, so the two directions cannot disagree. The match is
    // case-sensitive, and a mode missing from PACING_MODES would never be found.
    for (const PacingMode mode : PACING_MODES) {
        if (pacing_mode_name(mode) == text) return mode;
    }
    return std::nullopt;
}

bool uses_vsync(PacingMode mode) {
    return mode != PacingMode::Free;
}

}  // namespace present
