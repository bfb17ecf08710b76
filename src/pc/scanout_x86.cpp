// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The scan-out's loops for x86 vector units, compiled for SSSE3 and AVX2 by
// function attributes so that the rest of zep stays plain x86-64; scan_out
// calls them only where the processor has the instructions.
//
// Each 64-bit lane holds two plane words, an 8 x 8 bit matrix, transposed by
// three rounds of swaps (bits 7, 14 and 28 places apart). Its bytes then
// hold both words' colours of one pixel, the first word's in the low nibble,
// in reverse pixel order; a byte shuffle puts them in order, and the two
// nibbles become the two words' runs of eight colour indices.
#include "pc/scanout_runs.hpp"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

namespace pc::scan_runs {
namespace {

constexpr size_t SSSE3_WORDS = 4;  // per step: two 64-bit lanes of two words
constexpr size_t AVX2_WORDS = 8;
constexpr size_t PIXELS_PER_WORD = 8;

// The swap masks of the transposition's three rounds and their distances.
constexpr long long SWAP_1 = 0x00AA00AA00AA00AALL;
constexpr long long SWAP_2 = 0x0000CCCC0000CCCCLL;
constexpr long long SWAP_3 = 0x00000000F0F0F0F0LL;
constexpr int SWAP_1_BITS = 7;
constexpr int SWAP_2_BITS = 14;
constexpr int SWAP_3_BITS = 28;
constexpr char LOW_NIBBLES = 0x0F;

}  // namespace

__attribute__((target("ssse3"))) void ssse3(const uint32_t* words, size_t count, uint8_t* pixels) {
    const __m128i swap_1 = _mm_set1_epi64x(SWAP_1);
    const __m128i swap_2 = _mm_set1_epi64x(SWAP_2);
    const __m128i swap_3 = _mm_set1_epi64x(SWAP_3);
    const __m128i low_nibbles = _mm_set1_epi8(LOW_NIBBLES);
    // Byte 7 - j of each half to byte j.
    const __m128i reverse_halves =
        _mm_set_epi8(8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7);
    size_t i = 0;
    for (; i + SSSE3_WORDS <= count; i += SSSE3_WORDS) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + i));
        __m128i t = _mm_and_si128(_mm_xor_si128(x, _mm_srli_epi64(x, SWAP_1_BITS)), swap_1);
        x = _mm_xor_si128(x, _mm_xor_si128(t, _mm_slli_epi64(t, SWAP_1_BITS)));
        t = _mm_and_si128(_mm_xor_si128(x, _mm_srli_epi64(x, SWAP_2_BITS)), swap_2);
        x = _mm_xor_si128(x, _mm_xor_si128(t, _mm_slli_epi64(t, SWAP_2_BITS)));
        t = _mm_and_si128(_mm_xor_si128(x, _mm_srli_epi64(x, SWAP_3_BITS)), swap_3);
        x = _mm_xor_si128(x, _mm_xor_si128(t, _mm_slli_epi64(t, SWAP_3_BITS)));
        x = _mm_shuffle_epi8(x, reverse_halves);
        const __m128i first = _mm_and_si128(x, low_nibbles);
        const __m128i second = _mm_and_si128(_mm_srli_epi16(x, 4), low_nibbles);
        auto* out = reinterpret_cast<__m128i*>(pixels + PIXELS_PER_WORD * i);
        _mm_storeu_si128(out, _mm_unpacklo_epi64(first, second));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi64(first, second));
    }
    plain(words + i, count - i, pixels + PIXELS_PER_WORD * i);
}

__attribute__((target("avx2"))) void avx2(const uint32_t* words, size_t count, uint8_t* pixels) {
    const __m256i swap_1 = _mm256_set1_epi64x(SWAP_1);
    const __m256i swap_2 = _mm256_set1_epi64x(SWAP_2);
    const __m256i swap_3 = _mm256_set1_epi64x(SWAP_3);
    const __m256i low_nibbles = _mm256_set1_epi8(LOW_NIBBLES);
    const __m256i reverse_halves =
        _mm256_set_epi8(8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
                        14, 15, 0, 1, 2, 3, 4, 5, 6, 7);
    size_t i = 0;
    for (; i + AVX2_WORDS <= count; i += AVX2_WORDS) {
        __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + i));
        __m256i t =
            _mm256_and_si256(_mm256_xor_si256(x, _mm256_srli_epi64(x, SWAP_1_BITS)), swap_1);
        x = _mm256_xor_si256(x, _mm256_xor_si256(t, _mm256_slli_epi64(t, SWAP_1_BITS)));
        t = _mm256_and_si256(_mm256_xor_si256(x, _mm256_srli_epi64(x, SWAP_2_BITS)), swap_2);
        x = _mm256_xor_si256(x, _mm256_xor_si256(t, _mm256_slli_epi64(t, SWAP_2_BITS)));
        t = _mm256_and_si256(_mm256_xor_si256(x, _mm256_srli_epi64(x, SWAP_3_BITS)), swap_3);
        x = _mm256_xor_si256(x, _mm256_xor_si256(t, _mm256_slli_epi64(t, SWAP_3_BITS)));
        x = _mm256_shuffle_epi8(x, reverse_halves);
        const __m256i first = _mm256_and_si256(x, low_nibbles);
        const __m256i second = _mm256_and_si256(_mm256_srli_epi16(x, 4), low_nibbles);
        // Per 128-bit half: words 0 and 1 of it, then words 2 and 3.
        const __m256i pairs_a = _mm256_unpacklo_epi64(first, second);
        const __m256i pairs_b = _mm256_unpackhi_epi64(first, second);
        auto* out = reinterpret_cast<__m256i*>(pixels + PIXELS_PER_WORD * i);
        _mm256_storeu_si256(out, _mm256_permute2x128_si256(pairs_a, pairs_b, 0x20));
        _mm256_storeu_si256(out + 1, _mm256_permute2x128_si256(pairs_a, pairs_b, 0x31));
    }
    plain(words + i, count - i, pixels + PIXELS_PER_WORD * i);
}

}  // namespace pc::scan_runs

#endif
