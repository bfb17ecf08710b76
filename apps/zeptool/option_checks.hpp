// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The checks zeptool's options share, as CLI11 validators, so that a bad
// value is refused while the command line is parsed, in CLI11's one-line form.
#pragma once

#include <CLI/CLI.hpp>

namespace zeptool {

// The most frames one recording may ask for: about 66 hours of the demo.
inline constexpr int MAX_FRAMES = 1 << 24;

// "N" or "XxY" with whole factors from 1 to 16 (picture::parse_scale).
const CLI::Validator& scale_check();
// A key script such as 40:+,300:esc (run::parse_key_script).
const CLI::Validator& key_script_check();

}  // namespace zeptool
