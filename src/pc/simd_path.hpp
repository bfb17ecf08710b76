// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The vector units zep's hot loops are written for (the scan-out, the
// recorders' colour conversions), chosen at run time: one list of what this
// processor runs, so every loop picks the same way. The plain loop is in
// every build and the tests hold each vector loop to it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace pc {

// Plain C++ on any processor; SSSE3 and AVX2 on x86; the 128-bit SIMD of
// WebAssembly in the browser build. A loop without code for a path runs
// its plain form there.
enum class SimdPath : uint8_t { Plain, Ssse3, Avx2, Wasm128 };

// The paths this processor runs, the plain one first and the fastest last.
std::span<const SimdPath> simd_paths();
SimdPath fastest_simd_path();
std::string_view simd_path_name(SimdPath path);

}  // namespace pc
