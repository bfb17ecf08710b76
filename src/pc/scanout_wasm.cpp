// The scan-out's loop for WebAssembly's 128-bit SIMD (the page, built with
// -msimd128), the same bit transposition as the x86 loops: each 64-bit lane
// holds two plane words, three rounds of swaps transpose their 8 x 8 bit
// matrix, and one shuffle per output vector puts the pixels in order and
// takes each word's nibbles.
#include "pc/scanout_runs.hpp"

#if defined(__wasm_simd128__)

#include <wasm_simd128.h>

namespace pc::scan_runs {
namespace {

constexpr size_t STEP_WORDS = 4;
constexpr size_t PIXELS_PER_WORD = 8;
constexpr uint32_t NIBBLE_BITS = 4;

// One round of the transposition: the bits under `mask` trade places with
// those `distance` bits above them.
v128_t swap_bits(v128_t x, v128_t mask, uint32_t distance) {
    const v128_t t = wasm_v128_and(wasm_v128_xor(x, wasm_u64x2_shr(x, distance)), mask);
    return wasm_v128_xor(x, wasm_v128_xor(t, wasm_i64x2_shl(t, distance)));
}

}  // namespace

void wasm128(const uint32_t* words, size_t count, uint8_t* pixels) {
    const v128_t swap_1 = wasm_i64x2_splat(0x00AA00AA00AA00AALL);
    const v128_t swap_2 = wasm_i64x2_splat(0x0000CCCC0000CCCCLL);
    const v128_t swap_3 = wasm_i64x2_splat(0x00000000F0F0F0F0LL);
    const v128_t low_nibbles = wasm_i8x16_splat(0x0F);
    size_t i = 0;
    for (; i + STEP_WORDS <= count; i += STEP_WORDS) {
        v128_t x = wasm_v128_load(words + i);
        x = swap_bits(x, swap_1, 7);
        x = swap_bits(x, swap_2, 14);
        x = swap_bits(x, swap_3, 28);
        const v128_t first = wasm_v128_and(x, low_nibbles);
        const v128_t second = wasm_v128_and(wasm_u8x16_shr(x, NIBBLE_BITS), low_nibbles);
        // Lane 0 holds words 0 and 1, lane 1 words 2 and 3; byte 7 - j of a
        // lane is pixel j.
        uint8_t* out = pixels + PIXELS_PER_WORD * i;
        wasm_v128_store(out, wasm_i8x16_shuffle(first, second, 7, 6, 5, 4, 3, 2, 1, 0, 23, 22, 21,
                                                20, 19, 18, 17, 16));
        wasm_v128_store(out + 16, wasm_i8x16_shuffle(first, second, 15, 14, 13, 12, 11, 10, 9, 8,
                                                     31, 30, 29, 28, 27, 26, 25, 24));
    }
    plain(words + i, count - i, pixels + PIXELS_PER_WORD * i);
}

}  // namespace pc::scan_runs

#endif
