// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Scan-out: what the CRTC shows of the planes in mode 0Dh, and its colours.
//
// The display reads 8000 consecutive offsets from the display start (40
// bytes per row, 200 rows), one byte from each plane at every offset; bit 7
// of a byte is the leftmost of its eight pixels and plane k gives bit k of
// the colour index. Offsets wrap within the 64 KiB plane, as the CRTC's
// address counter does.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "pc/adapter.hpp"
#include "pc/screen_picture.hpp"
#include "pc/simd_path.hpp"

namespace pc {

// Converts the page at `start` of `memory` (one word per offset, byte k =
// plane k) into colour indices, on the fastest path.
void scan_out(const std::array<uint32_t, PLANE_BYTES>& memory, uint16_t start, Picture& picture);
// The same on the given path, which must be one of simd_paths(): a plain loop, and
// loops for the vector units of x86 processors and of WebAssembly, which all
// give the same picture.
void scan_out(const std::array<uint32_t, PLANE_BYTES>& memory, uint16_t start, Picture& picture,
              SimdPath path);

// Three bytes (red, green, blue) per pixel in the default palette.
inline constexpr size_t RGB_PICTURE_BYTES = size_t{SCREEN_PIXELS} * 3;
void picture_to_rgb(const Picture& picture, std::span<uint8_t, RGB_PICTURE_BYTES> rgb);
// One 0x00RRGGBB word per pixel in the default palette.
void picture_to_xrgb(const Picture& picture, std::span<uint32_t, SCREEN_PIXELS> xrgb);

}  // namespace pc
