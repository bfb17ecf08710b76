// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Base64 (RFC 4648, with padding), in which the image protocols carry
// their payloads.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace terminal {

// Appends the base64 of `bytes` to `out`.
void append_base64(std::span<const uint8_t> bytes, std::string& out);

}  // namespace terminal
