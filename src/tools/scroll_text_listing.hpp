// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// zeptool text: the built-in scroll text made readable - each line headed by
// the position of its first byte, command letters marked with their position
// and meaning, the font's non-ASCII characters shown as themselves.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tools {

// `text` without its terminating NUL (a NUL ends the listing if present).
std::string format_scroll_text(std::span<const uint8_t> text);

}  // namespace tools
