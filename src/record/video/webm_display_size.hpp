// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// WebM's display size made exactly 4:3. FFmpeg's WebM muxer stores the
// pixels' shape as a display size in whole pixels with the frame's own
// height (533x400 for 640x400, 0.06% short of 4:3): WebM has no display
// unit for an aspect ratio, as Matroska has. Yet the display size need not
// be the frame's height: 536x402 is exactly 4:3 for the same 640x400 frame,
// so once the file is complete its two numbers are rewritten in place, in
// the bytes the muxer gave them. (Players take the display size as the
// picture's natural size; 402 is the nearest height that is a multiple of 3.)
#pragma once

#include <cstdio>

namespace record {

// In the finished WebM `file` (a regular file, read and written at its
// start), replaces the display size the muxer wrote for a frame `height`
// pixels tall by the smallest exact 4:3 size at least as tall. The file is
// left as it is where it has no such display size (square pixels) or the
// new numbers would not fit the bytes of the old ones. Returns 0, or the
// errno of a failed read or write.
int store_exact_display_size(std::FILE* file, int height);

}  // namespace record
