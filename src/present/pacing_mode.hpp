// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The ways a front end can put the demo's frames on the user's display,
// chosen with `--pacing MODE`. The machine's frames are the same in every
// mode; only which of them each refresh of the display shows, and when,
// differs.
//   vsync   every refresh shows the newest finished frame (vsync on)
//   blend   a refresh between two frames mixes them by the time each covers
//   retime  the demo's clock follows the display: one frame per refresh
//   free    each frame goes out when the demo's clock reaches it (vsync off)
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace present {

enum class PacingMode { Vsync, Blend, Retime, Free };

inline constexpr PacingMode DEFAULT_PACING_MODE = PacingMode::Vsync;
// Every mode, in the order reports list them.
inline constexpr std::array<PacingMode, 4> PACING_MODES{PacingMode::Vsync, PacingMode::Blend,
                                                        PacingMode::Retime, PacingMode::Free};

// "vsync", "blend", "retime", "free".
std::string_view pacing_mode_name(PacingMode mode);
// The mode of that exact name; nothing for any other text.
std::optional<PacingMode> parse_pacing_mode(std::string_view text);
// True for the modes that present in step with the display's refresh, so
// that the front end asks for vsync; free presents whenever a frame is due.
bool uses_vsync(PacingMode mode);

}  // namespace present
