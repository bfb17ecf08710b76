// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "pc/vector_path.hpp"

#include <vector>

namespace pc {
namespace {

std::vector<VectorPath> find_paths() {
    std::vector<VectorPath> paths{VectorPath::Plain};
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("ssse3")) paths.push_back(VectorPath::Ssse3);
    if (__builtin_cpu_supports("avx2")) paths.push_back(VectorPath::Avx2);
#endif
#if defined(__wasm_simd128__)
    paths.push_back(VectorPath::Wasm128);
#endif
    return paths;
}

}  // namespace

std::span<const VectorPath> vector_paths() {
    static const std::vector<VectorPath> paths = find_paths();
    return paths;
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
