// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// FFmpeg's libraries report details (why an encoder would not open) only to
// their log. The log is kept off the terminal, and its last error line is
// added to the one-line message of a failure instead.
#pragma once

#include <string>

namespace record {

// From the first call on, FFmpeg's log goes to the store below, not to the terminal.
void quiet_ffmpeg_log();
// The last error line FFmpeg logged since the last call; empty if none.
std::string take_ffmpeg_error();
// The text of one of FFmpeg's error codes (AVERROR).
std::string ffmpeg_error_text(int code);

}  // namespace record
