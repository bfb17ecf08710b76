// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "pc/vector_path.hpp"

#include <array>
#include <cstddef>

namespace pc {
namespace {

// The paths of one kind of processor, plain first; fixed tables, so that
// the answer is worked out each time rather than kept.
struct PathList {
    std::array<VectorPath, 3> paths;
    size_t count;
};

#if defined(__x86_64__) || defined(__i386__)
// Indexed by SSSE3 (bit 0) and AVX2 (bit 1) support.
constexpr std::array<PathList, 4> X86_PATHS{{
    {{VectorPath::Plain}, 1},
    {{VectorPath::Plain, VectorPath::Ssse3}, 2},
    {{VectorPath::Plain, VectorPath::Avx2}, 2},
    {{VectorPath::Plain, VectorPath::Ssse3, VectorPath::Avx2}, 3},
}};
#elif defined(__wasm_simd128__)
constexpr PathList WASM_PATHS{{VectorPath::Plain, VectorPath::Wasm128}, 2};
#else
constexpr PathList PLAIN_PATHS{{VectorPath::Plain}, 1};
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

std::span<const VectorPath> vector_paths() {
    const PathList& list = this_processor();
    return {list.paths.data(), list.count};
}

VectorPath fastest_vector_path() {
    return vector_paths().back();
}

std::string_view vector_path_name(VectorPath path) {
    switch (path) {
        case VectorPath::Plain:
            return "plain";
        case VectorPath::Ssse3:
            return "SSSE3";
        case VectorPath::Avx2:
            return "AVX2";
        case VectorPath::Wasm128:
            return "wasm128";
    }
    return "unknown";
}

}  // namespace pc
