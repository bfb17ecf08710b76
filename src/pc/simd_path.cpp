// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "pc/simd_path.hpp"

#include <array>
#include <cstddef>

namespace pc {
namespace {

// The paths of one kind of processor, plain first; fixed tables, so that
// the answer is worked out each time rather than kept.
struct PathList {
    std::array<SimdPath, 3> paths;
    size_t count;
};

#if defined(__x86_64__) || defined(__i386__)
// Indexed by SSSE3 (bit 0) and AVX2 (bit 1) support.
constexpr std::array<PathList, 4> X86_PATHS{{
    {{SimdPath::Plain}, 1},
    {{SimdPath::Plain, SimdPath::Ssse3}, 2},
    {{SimdPath::Plain, SimdPath::Avx2}, 2},
    {{SimdPath::Plain, SimdPath::Ssse3, SimdPath::Avx2}, 3},
}};
#elif defined(__wasm_simd128__)
constexpr PathList WASM_PATHS{{SimdPath::Plain, SimdPath::Wasm128}, 2};
#else
constexpr PathList PLAIN_PATHS{{SimdPath::Plain}, 1};
#endif

const PathList& this_processor() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    const size_t ssse3 = __builtin_cpu_supports("ssse3") ? 1 : 0;
    const size_t avx2 = __builtin_cpu_supports("avx2") ? 2 : 0;
    return X86_PATHS[ssse3 | avx2];
#elif defined(__wasm_simd128__)
    return WASM_PATHS;
#else
    return PLAIN_PATHS;
#endif
}

}  // namespace

std::span<const SimdPath> simd_paths() {
    const PathList& list = this_processor();
    return {list.paths.data(), list.count};
}

SimdPath fastest_simd_path() {
    return simd_paths().back();
}

std::string_view simd_path_name(SimdPath path) {
    switch (path) {
        case SimdPath::Plain:
            return "plain";
        case SimdPath::Ssse3:
            return "SSSE3";
        case SimdPath::Avx2:
            return "AVX2";
        case SimdPath::Wasm128:
            return "wasm128";
    }
    return "unknown";
}

}  // namespace pc
