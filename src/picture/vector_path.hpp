// The instruction sets of the colour conversions (yuv_planes, rgb_rows),
// chosen at run time: AVX2 where the CPU has it, else SSSE3, else plain C++,
// which every build has (the browser's too) and which the tests hold the
// others to, byte for byte.
#pragma once

#include <string_view>
#include <vector>

namespace picture {

enum class VectorPath { plain, ssse3, avx2 };

// The paths this CPU runs, plain first, the fastest last.
std::vector<VectorPath> vector_paths();
VectorPath best_vector_path();
std::string_view vector_path_name(VectorPath path);

}  // namespace picture
