// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The line a finished recording ends with: the file, how long it runs in
// the demo's time, and its size.
#pragma once

#include <cstdint>
#include <string>

namespace record {

// "recorded 'demo.mp4': 29.96 s of the demo (2100 frames), 12.3 MB". The
// size is left out where `out` names no regular file (standard output "-",
// a pipe, a device, a numbered PNG sequence).
std::string recorded_text(const std::string& out, int64_t frames);

}  // namespace record
