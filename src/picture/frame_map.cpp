// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "picture/frame_map.hpp"

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace picture {

namespace {

// Source column x lands in output bytes 2x and 2x + 1, so `out` needs room for twice the source
// row.
void double_columns_plain(SourceRow source, uint8_t* out) {
    for (size_t x = 0; x < source.size(); ++x) out[2 * x] = out[2 * x + 1] = source[x];
}

#if defined(__x86_64__)
constexpr size_t SSE_BYTES = 16;
constexpr size_t AVX_BYTES = 32;

// Unpacking a vector with itself interleaves it with its own copy: a b c ... becomes a a b b c c
// ..., so 16 pixels give two stores of 16 bytes. The row divides evenly, 320 / 16 = 20 steps, so
// there is no tail loop; the assertion guards that.
__attribute__((target("ssse3"))) void double_columns_ssse3(SourceRow source, uint8_t* out) {
    static_assert(pc::SCREEN_WIDTH % SSE_BYTES == 0);
    for (size_t x = 0; x < source.size(); x += SSE_BYTES) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&source[x]));
        auto* to = reinterpret_cast<__m128i*>(out + 2 * x);
        _mm_storeu_si128(to, _mm_unpacklo_epi8(pixels, pixels));
        _mm_storeu_si128(to + 1, _mm_unpackhi_epi8(pixels, pixels));
    }
}

__attribute__((target("avx2"))) void double_columns_avx2(SourceRow source, uint8_t* out) {
    static_assert(pc::SCREEN_WIDTH % AVX_BYTES == 0);
    for (size_t x = 0; x < source.size(); x += AVX_BYTES) {
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&source[x]));
        // Per 128-bit lane: low and high halves doubled.
        const __m256i low = _mm256_unpacklo_epi8(pixels, pixels);
        const __m256i high = _mm256_unpackhi_epi8(pixels, pixels);
        auto* to = reinterpret_cast<__m256i*>(out + 2 * x);
        // AVX2 unpacks within each 128-bit lane, so `low` holds pixels 0-7 and 16-23 doubled and
        // `high` holds 8-15 and 24-31. Joining the two lower lanes (0x20), then the two upper ones
        // (0x31), puts the pixels back in order.
        _mm256_storeu_si256(to, _mm256_permute2x128_si256(low, high, 0x20));
        _mm256_storeu_si256(to + 1, _mm256_permute2x128_si256(low, high, 0x31));
    }
}
#endif

}  // namespace

// A view into `picture`, not a copy; `row` must lie in 0 to 199.
SourceRow source_row(std::span<const uint8_t, pc::SCREEN_PIXELS> picture, int row) {
    return picture.subspan(static_cast<size_t>(row) * pc::SCREEN_WIDTH).first<pc::SCREEN_WIDTH>();
}

// The division rounds down, so both tables never decrease, which the binary searches below depend
// on. At 640 wide, column 5 shows 5 * 320 / 640 = 2.
FrameMap::FrameMap(int width, int height) : width_(width), height_(height) {
    source_x_.resize(static_cast<size_t>(width_));
    source_y_.resize(static_cast<size_t>(height_));
    for (int x = 0; x < width_; ++x) source_x_[x] = x * pc::SCREEN_WIDTH / width_;
    for (int y = 0; y < height_; ++y) source_y_[y] = y * pc::SCREEN_HEIGHT / height_;
}

// Past the last source column the search returns the table's end, which is width(). A source
// column that a narrow frame skips gives the next one shown.
int FrameMap::first_column(int source_x) const {
    return static_cast<int>(std::lower_bound(source_x_.begin(), source_x_.end(), source_x) -
                            source_x_.begin());
}

int FrameMap::first_row(int source_y) const {
    return static_cast<int>(std::lower_bound(source_y_.begin(), source_y_.end(), source_y) -
                            source_y_.begin());
}

// `path` must be one this processor runs, as its instructions are executed unchecked. It matters
// only for the doubled width.
void FrameMap::enlarge_row(SourceRow source, std::span<uint8_t> out, SimdPath path) const {
    if (doubles_columns()) {
        switch (path) {
#if defined(__x86_64__)
            case SimdPath::Avx2:
                double_columns_avx2(source, out.data());
                return;
            case SimdPath::Ssse3:
                double_columns_ssse3(source, out.data());
                return;
#endif
            // Wasm128 has no loop here and takes the plain one.
            default:
                double_columns_plain(source, out.data());
                return;
        }
    }
    // At the picture's own width the table maps each column to itself, so a copy gives the same
    // row.
    if (width_ == pc::SCREEN_WIDTH) {
        std::copy(source.begin(), source.end(), out.begin());
        return;
    }
    for (int x = 0; x < width_; ++x) out[static_cast<size_t>(x)] = source[source_x_[x]];
}

}  // namespace picture
