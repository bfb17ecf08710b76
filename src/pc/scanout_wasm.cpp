// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The scan-out's loop for WebAssembly's 128-bit SIMD (the page, built with
// -msimd128). Each 64-bit lane holds two plane words, an 8 x 8 bit matrix
// whose rows are their plane bytes, which a flip about its anti-diagonal
// would turn into pixel j of both words in byte j, the first word's colour
// in the high nibble and the second's in the low one (with the bytes of
// each word taken in reverse beforehand, so that the planes come out in
// order). The flip is three rounds of swaps, bits 36, 18 and 9 places apart,
// and the rounds may go in any order. Only two are done: the one 36 apart
// would trade the low nibbles of the first word's four bytes for the high
// nibbles of the second's, and splitting every byte into its nibbles and
// interleaving the two halves by 32-bit lanes puts each nibble straight
// where that round and the split after it would have put it. The reversal
// is a swizzle by a constant table, which V8 makes one byte shuffle with the
// table kept in a register (as an immediate shuffle it takes six
// instructions); no other step needs a table.
#include "pc/scanout_runs.hpp"

#if defined(__wasm_simd128__)

#include <wasm_simd128.h>

namespace pc::scan_runs {
namespace {

constexpr size_t STEP_WORDS = 4;
constexpr size_t PIXELS_PER_WORD = 8;
constexpr uint32_t NIBBLE_BITS = 4;

// One round: the bits under `mask` trade places with those `distance` bits
// above them.
v128_t swap_bits(v128_t x, v128_t mask, uint32_t distance) {
    const v128_t t = wasm_v128_and(wasm_v128_xor(x, wasm_u64x2_shr(x, distance)), mask);
    return wasm_v128_xor(x, wasm_v128_xor(t, wasm_i64x2_shl(t, distance)));
}

}  // namespace

void wasm128(const uint32_t* words, size_t count, uint8_t* pixels) {
    // Row and column bit pairs (4, 1) and (3, 0) of the bit index
    // 8 x row + column, each pair exchanged and inverted.
    const v128_t swap_18 = wasm_i64x2_splat(0x0000333300003333LL);
    const v128_t swap_9 = wasm_i64x2_splat(0x0055005500550055LL);
    const v128_t low_nibbles = wasm_i8x16_splat(0x0F);
    // The bytes of each word in reverse.
    const v128_t reverse_words =
        wasm_i8x16_make(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
    // Four words: lane 0 holds words 0 and 1, lane 1 words 2 and 3.
    const auto step = [&](const uint32_t* in, uint8_t* out) {
        v128_t x = wasm_v128_load(in);
        x = wasm_i8x16_swizzle(x, reverse_words);
        x = swap_bits(x, swap_18, 18);
        x = swap_bits(x, swap_9, 9);
        // A 16-bit shift and the one nibble mask: no mask of the byte shift's own.
        const v128_t high = wasm_v128_and(wasm_u16x8_shr(x, NIBBLE_BITS), low_nibbles);
        const v128_t low = wasm_v128_and(x, low_nibbles);
        // Word w's pixels: the high nibbles of its four bytes, then their low ones.
        wasm_v128_store(out, wasm_i32x4_shuffle(high, low, 0, 4, 1, 5));
        wasm_v128_store(out + 16, wasm_i32x4_shuffle(high, low, 2, 6, 3, 7));
    };
    size_t i = 0;
    // Two steps a turn, so that the loop's own work (and the browsers'
    // interrupt check in every loop) counts for half as much.
    for (; i + 2 * STEP_WORDS <= count; i += 2 * STEP_WORDS) {
        step(words + i, pixels + PIXELS_PER_WORD * i);
        step(words + i + STEP_WORDS, pixels + PIXELS_PER_WORD * (i + STEP_WORDS));
    }
    for (; i + STEP_WORDS <= count; i += STEP_WORDS) step(words + i, pixels + PIXELS_PER_WORD * i);
    plain(words + i, count - i, pixels + PIXELS_PER_WORD * i);
}

}  // namespace pc::scan_runs

#endif
