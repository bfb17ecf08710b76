/*
 * Asks the CPU which instruction sets it has and lists the usable paths from plain upwards, so the
 * best is simply the last.
 */
#include "picture/vector_path.hpp"

namespace picture {

std::vector<VectorPath> vector_paths() {
    std::vector<VectorPath> paths{VectorPath::plain};
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("ssse3")) paths.push_back(VectorPath::ssse3);
    if (__builtin_cpu_supports("avx2")) paths.push_back(VectorPath::avx2);
#endif
    return paths;
}

VectorPath best_vector_path() {
    // Static, so the CPU is asked once; plain is in every list, so back() has an element.
    static const VectorPath best = vector_paths().back();
    return best;
}

std::string_view vector_path_name(VectorPath path) {
    switch (path) {
        case VectorPath::plain:
            return "plain";
        case VectorPath::ssse3:
            return "SSSE3";
        case VectorPath::avx2:
            return "AVX2";
    }
    return "?";
}

}  // namespace picture
