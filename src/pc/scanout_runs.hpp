// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The scan-out's inner loops: each turns a run of consecutive plane words
// (byte k = plane k) into eight colour indices per word, bit 7 of each byte
// the leftmost pixel. scan_out (scanout.cpp) chooses one and splits the page
// where the CRTC's address counter wraps, so a run never wraps.
//
// The vector loops transpose bits: two plane words side by side are an 8 x 8
// bit matrix whose rows are the eight plane bytes (those of the first word,
// then those of the second); its transpose has in byte 7 - j the colours of
// pixel j of both words, one in each nibble.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc::scan_runs {

// One table lookup per plane byte; any processor.
void plain(const uint32_t* words, size_t count, uint8_t* pixels);

#if defined(__x86_64__) || defined(__i386__)
// Four words (32 pixels) a step with SSSE3, eight (64 pixels) with AVX2.
void ssse3(const uint32_t* words, size_t count, uint8_t* pixels);
void avx2(const uint32_t* words, size_t count, uint8_t* pixels);
#endif

#if defined(__wasm_simd128__)
// Four words a step with WebAssembly's 128-bit SIMD.
void wasm128(const uint32_t* words, size_t count, uint8_t* pixels);
#endif

}  // namespace pc::scan_runs
