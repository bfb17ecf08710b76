// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "picture/yuv_planes.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace picture {

namespace {

// The count is a power of two, so this mask takes an index modulo 16: 18 becomes 2. It also keeps
// bit 7 of a shuffle index clear; a byte shuffle writes 0 for an index with that bit set.
constexpr uint8_t PALETTE_MASK = PALETTE_COLOURS - 1;
// Four samples in 1/64 summed: their mean is (sum + 128) / 256.
constexpr int SUM_ROUNDING = 128;
// Eight bits: six for the 1/64 unit and two for the division by four.
constexpr int SUM_SHIFT = 8;
// One sample in 1/64: (value + 32) / 64, the mean of four equal ones.
constexpr int ONE_ROUNDING = 32;
constexpr int ONE_SHIFT = 6;

// Halves round up: a sum of 25728 is 100.5 x 256 and gives 101. The result fits a byte while the
// sum stays below 65408; from there on the cast would wrap to 0.
uint8_t mean_of_four(int sum) {
    return static_cast<uint8_t>((sum + SUM_ROUNDING) >> SUM_SHIFT);
}

// The 16-colour tables as the byte shuffles take them.
struct ShuffleTables {
    // The alignment is a requirement: table_ssse3 loads these arrays with an aligned load, which
    // faults on an address that is not a multiple of 16.
    alignas(16) std::array<uint8_t, PALETTE_COLOURS> luma{};
    // A shuffle gives one byte per index, so a 16-bit value in 1/64 is kept as two tables, low
    // bytes and high bytes, and words_ssse3 or words_avx2 joins them again.
    alignas(16) std::array<uint8_t, PALETTE_COLOURS> cb_low{};
    alignas(16) std::array<uint8_t, PALETTE_COLOURS> cb_high{};
    alignas(16) std::array<uint8_t, PALETTE_COLOURS> cr_low{};
    alignas(16) std::array<uint8_t, PALETTE_COLOURS> cr_high{};
    // One colour's difference as a sample, for a block of one colour.
    alignas(16) std::array<uint8_t, PALETTE_COLOURS> cb_single{};
    alignas(16) std::array<uint8_t, PALETTE_COLOURS> cr_single{};
};

// Reads just the first 16 entries of each colour table. With 256 colours the result is still
// built, but fill_rows_once then takes the plain kernels, which do not look at it.
ShuffleTables shuffle_tables(const YuvColours& colours) {
    ShuffleTables tables;
    for (size_t i = 0; i < PALETTE_COLOURS; ++i) {
        tables.luma[i] = colours.luma[i];
        // A value of 7712 (120.5 in 1/64) is 0x1E20: 0x20 goes to the low table and 0x1E to the
        // high one.
        tables.cb_low[i] = static_cast<uint8_t>(colours.cb64[i] & 0xFF);
        tables.cb_high[i] = static_cast<uint8_t>(colours.cb64[i] >> 8);
        tables.cr_low[i] = static_cast<uint8_t>(colours.cr64[i] & 0xFF);
        tables.cr_high[i] = static_cast<uint8_t>(colours.cr64[i] >> 8);
        // Rounding one value this way equals averaging four copies of it, since (4v + 128) >> 8 is
        // (v + 32) >> 6. The one-colour shortcut therefore gives the same byte as the full mean:
        // 7712 becomes 121 either way.
        tables.cb_single[i] = static_cast<uint8_t>((colours.cb64[i] + ONE_ROUNDING) >> ONE_SHIFT);
        tables.cr_single[i] = static_cast<uint8_t>((colours.cr64[i] + ONE_ROUNDING) >> ONE_SHIFT);
    }
    return tables;
}

// The plain kernels, also the vector kernels' last few pixels.
void look_up_plain(const std::array<uint8_t, PALETTE_COLOURS>& table, const uint8_t* in,
                   uint8_t* out, size_t from, size_t count) {
    // A vector loop passes the first pixel it has not written as `from`; when that equals `count`
    // nothing is left to do.
    for (size_t i = from; i < count; ++i) out[i] = table[in[i] & PALETTE_MASK];
}

// Colour-difference samples [from, count) from two enlarged rows of 2 * count
// indices.
void chroma_plain(const YuvColours& colours, const uint8_t* top, const uint8_t* bottom, uint8_t* cb,
                  uint8_t* cr, size_t from, size_t count) {
    // Works as a modulo because the count is 16 or 256, giving a mask of 15 or 255. Another count
    // that is not a power of two would select wrong entries.
    const auto mask = static_cast<uint8_t>(colours.count - 1);
    for (size_t c = from; c < count; ++c) {
        // Sample c covers columns 2c and 2c + 1, so both rows must hold 2 * count bytes, even
        // where the picture's width is odd. BlockRows adds the byte that this needs.
        const std::array<uint8_t, 4> block{static_cast<uint8_t>(top[2 * c] & mask),
                                           static_cast<uint8_t>(top[2 * c + 1] & mask),
                                           static_cast<uint8_t>(bottom[2 * c] & mask),
                                           static_cast<uint8_t>(bottom[2 * c + 1] & mask)};
        // The sums are ints, so four 16-bit values add up without wrapping, whatever the table
        // holds.
        int cb_sum = 0;
        int cr_sum = 0;
        for (const uint8_t index : block) {
            cb_sum += colours.cb64[index];
            cr_sum += colours.cr64[index];
        }
        cb[c] = mean_of_four(cb_sum);
        cr[c] = mean_of_four(cr_sum);
    }
}

// 256 colours (any index is one): luma, and a block of one colour's
// differences as they are.
void luma_pairs(const YuvColours& colours, const uint8_t* in, uint8_t* out, size_t count) {
    // No mask is needed: a byte is at most 255 and the table has 256 entries.
    for (size_t i = 0; i < count; ++i) out[i] = colours.luma[in[i]];
}

// Takes one index per sample, from a source row that has not been enlarged, hence in[c] and not
// in[2 * c] as in chroma_plain.
void single_chroma_pairs(const YuvColours& colours, const uint8_t* in, uint8_t* cb, uint8_t* cr,
                         size_t count) {
    for (size_t c = 0; c < count; ++c) {
        cb[c] = static_cast<uint8_t>((colours.cb64[in[c]] + ONE_ROUNDING) >> ONE_SHIFT);
        cr[c] = static_cast<uint8_t>((colours.cr64[in[c]] + ONE_ROUNDING) >> ONE_SHIFT);
    }
}

#if defined(__x86_64__)
constexpr size_t SSE_BYTES = 16;
constexpr size_t AVX_BYTES = 32;

// The target attribute lets this function use SSSE3 in a build whose baseline lacks it, so it may
// run only on a CPU that has it. The same holds for the other functions marked this way. The table
// passed in must be 16-byte aligned, as those in ShuffleTables are.
__attribute__((target("ssse3"))) __m128i table_ssse3(
    const std::array<uint8_t, PALETTE_COLOURS>& table) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(table.data()));
}

// 16 colour indices, taken modulo 16.
__attribute__((target("ssse3"))) __m128i indices_ssse3(const uint8_t* in) {
    return _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)),
                         _mm_set1_epi8(PALETTE_MASK));
}

// A table in both 128-bit lanes.
__attribute__((target("avx2"))) __m256i table_avx2(
    const std::array<uint8_t, PALETTE_COLOURS>& table) {
    // The 256-bit shuffle looks up within each 128-bit lane separately, so the upper lane needs
    // its own copy of the 16 entries.
    return _mm256_broadcastsi128_si256(table_ssse3(table));
}

__attribute__((target("avx2"))) __m256i indices_avx2(const uint8_t* in) {
    return _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in)),
                            _mm256_set1_epi8(PALETTE_MASK));
}

__attribute__((target("ssse3"))) void look_up_ssse3(
    const std::array<uint8_t, PALETTE_COLOURS>& table, const uint8_t* in, uint8_t* out,
    size_t count) {
    const __m128i lookup = table_ssse3(table);
    size_t i = 0;
    // Whole groups of 16 only, so no load or store passes the end of a row. With 37 pixels the
    // loop does 0 to 31 and the plain kernel 32 to 36.
    for (; i + SSE_BYTES <= count; i += SSE_BYTES) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_shuffle_epi8(lookup, indices_ssse3(in + i)));
    }
    look_up_plain(table, in, out, i, count);
}

__attribute__((target("avx2"))) void look_up_avx2(const std::array<uint8_t, PALETTE_COLOURS>& table,
                                                  const uint8_t* in, uint8_t* out, size_t count) {
    const __m256i lookup = table_avx2(table);
    size_t i = 0;
    for (; i + AVX_BYTES <= count; i += AVX_BYTES) {
        // Each result byte stays at its index's position, so the lanes need no reordering here,
        // unlike the packed samples in chroma_avx2.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_shuffle_epi8(lookup, indices_avx2(in + i)));
    }
    look_up_plain(table, in, out, i, count);
}

// 16 indices' values in 1/64 as 16-bit words: pixels 0-7 and 8-15.
struct Words128 {
    __m128i low;
    __m128i high;
};

__attribute__((target("ssse3"))) Words128 words_ssse3(__m128i low_table, __m128i high_table,
                                                      __m128i indices) {
    // Interleaving with the low byte first forms little-endian words: 0x20 and 0x1E become 0x1E20.
    const __m128i low = _mm_shuffle_epi8(low_table, indices);
    const __m128i high = _mm_shuffle_epi8(high_table, indices);
    return {_mm_unpacklo_epi8(low, high), _mm_unpackhi_epi8(low, high)};
}

// Eight means of 2x2 blocks from 16 indices of each row. The sums reach
// 4 x 240 x 64, past a signed word: wrapped adds and a logical shift keep
// them exact.
__attribute__((target("ssse3"))) __m128i means_ssse3(__m128i low_table, __m128i high_table,
                                                     __m128i top, __m128i bottom) {
    const Words128 upper = words_ssse3(low_table, high_table, top);
    const Words128 lower = words_ssse3(low_table, high_table, bottom);
    // The two rows are added first, then neighbouring columns. The horizontal add puts the pairs
    // of its first argument in words 0-3 and those of the second in 4-7, so the means come out in
    // pixel order.
    const __m128i columns =
        _mm_hadd_epi16(_mm_add_epi16(upper.low, lower.low), _mm_add_epi16(upper.high, lower.high));
    // Four values of 240 x 64 sum to 61440; adding 128 and shifting gives 240. Read as a signed
    // word 61440 is negative, and an arithmetic shift would carry its sign into the result.
    return _mm_srli_epi16(_mm_add_epi16(columns, _mm_set1_epi16(SUM_ROUNDING)), SUM_SHIFT);
}

__attribute__((target("ssse3"))) void chroma_ssse3(const YuvColours& colours,
                                                   const ShuffleTables& tables, const uint8_t* top,
                                                   const uint8_t* bottom, uint8_t* cb, uint8_t* cr,
                                                   size_t count) {
    const __m128i cb_low = table_ssse3(tables.cb_low);
    const __m128i cb_high = table_ssse3(tables.cb_high);
    const __m128i cr_low = table_ssse3(tables.cr_low);
    const __m128i cr_high = table_ssse3(tables.cr_high);
    size_t c = 0;
    // 16 samples from 32 indices of each row.
    for (; c + SSE_BYTES <= count; c += SSE_BYTES) {
        // Both rows are masked once here and the indices serve cb and cr alike.
        const __m128i top0 = indices_ssse3(top + 2 * c);
        const __m128i top1 = indices_ssse3(top + 2 * c + SSE_BYTES);
        const __m128i bottom0 = indices_ssse3(bottom + 2 * c);
        const __m128i bottom1 = indices_ssse3(bottom + 2 * c + SSE_BYTES);
        // The shift by 8 leaves each word within 0 to 255, so the saturating pack changes no
        // value.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cb + c),
                         _mm_packus_epi16(means_ssse3(cb_low, cb_high, top0, bottom0),
                                          means_ssse3(cb_low, cb_high, top1, bottom1)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cr + c),
                         _mm_packus_epi16(means_ssse3(cr_low, cr_high, top0, bottom0),
                                          means_ssse3(cr_low, cr_high, top1, bottom1)));
    }
    // Up to 15 samples remain; the plain kernel reads the original colour tables and goes on at
    // sample c.
    chroma_plain(colours, top, bottom, cb, cr, c, count);
}

struct Words256 {
    __m256i low;
    __m256i high;
};

// Per 128-bit lane as words_ssse3: pixels 0-7 and 16-23, 8-15 and 24-31.
__attribute__((target("avx2"))) Words256 words_avx2(__m256i low_table, __m256i high_table,
                                                    __m256i indices) {
    const __m256i low = _mm256_shuffle_epi8(low_table, indices);
    const __m256i high = _mm256_shuffle_epi8(high_table, indices);
    return {_mm256_unpacklo_epi8(low, high), _mm256_unpackhi_epi8(low, high)};
}

// 16 means in order from 32 indices of each row (lane by lane: 0-7, 8-15).
__attribute__((target("avx2"))) __m256i means_avx2(__m256i low_table, __m256i high_table,
                                                   __m256i top, __m256i bottom) {
    const Words256 upper = words_avx2(low_table, high_table, top);
    const Words256 lower = words_avx2(low_table, high_table, bottom);
    // Within a lane the horizontal add takes pixels 0-7 and 8-15 to means 0-7, and in the other
    // lane 16-23 and 24-31 to means 8-15. The lane split of the unpack cancels out, so no permute
    // is needed.
    const __m256i columns = _mm256_hadd_epi16(_mm256_add_epi16(upper.low, lower.low),
                                              _mm256_add_epi16(upper.high, lower.high));
    return _mm256_srli_epi16(_mm256_add_epi16(columns, _mm256_set1_epi16(SUM_ROUNDING)), SUM_SHIFT);
}

// Packs two vectors of 16 words (samples 0-15, 16-31) into 32 bytes in order.
__attribute__((target("avx2"))) __m256i pack_in_order(__m256i first, __m256i second) {
    // The pack works lane by lane and leaves the 8-byte quarters as samples 0-7, 16-23, 8-15,
    // 24-31. Taking quarters 0, 2, 1, 3 swaps the middle two back; without it the picture's colour
    // would be shuffled in groups of eight samples.
    constexpr int LANES_0213 = 0xD8;
    return _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), LANES_0213);
}

__attribute__((target("avx2"))) void chroma_avx2(const YuvColours& colours,
                                                 const ShuffleTables& tables, const uint8_t* top,
                                                 const uint8_t* bottom, uint8_t* cb, uint8_t* cr,
                                                 size_t count) {
    const __m256i cb_low = table_avx2(tables.cb_low);
    const __m256i cb_high = table_avx2(tables.cb_high);
    const __m256i cr_low = table_avx2(tables.cr_low);
    const __m256i cr_high = table_avx2(tables.cr_high);
    size_t c = 0;
    // 32 samples from 64 indices of each row.
    for (; c + AVX_BYTES <= count; c += AVX_BYTES) {
        const __m256i top0 = indices_avx2(top + 2 * c);
        const __m256i top1 = indices_avx2(top + 2 * c + AVX_BYTES);
        const __m256i bottom0 = indices_avx2(bottom + 2 * c);
        const __m256i bottom1 = indices_avx2(bottom + 2 * c + AVX_BYTES);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(cb + c),
                            pack_in_order(means_avx2(cb_low, cb_high, top0, bottom0),
                                          means_avx2(cb_low, cb_high, top1, bottom1)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(cr + c),
                            pack_in_order(means_avx2(cr_low, cr_high, top0, bottom0),
                                          means_avx2(cr_low, cr_high, top1, bottom1)));
    }
    // Up to 31 samples are left for the plain kernel, so a narrow row may be done by it entirely.
    chroma_plain(colours, top, bottom, cb, cr, c, count);
}
#endif

// Off x86-64 the vector cases are not compiled, and any path ends in the default.
void look_up(SimdPath path, const std::array<uint8_t, PALETTE_COLOURS>& table, const uint8_t* in,
             uint8_t* out, size_t count) {
    switch (path) {
#if defined(__x86_64__)
        case SimdPath::Avx2:
            look_up_avx2(table, in, out, count);
            return;
        case SimdPath::Ssse3:
            look_up_ssse3(table, in, out, count);
            return;
#endif
        default:
            look_up_plain(table, in, out, 0, count);
            return;
    }
}

// The vector cases read `tables`, which cover 16 colours, so a caller with 256 must pass the plain
// path.
void chroma_row(SimdPath path, const YuvColours& colours,
                [[maybe_unused]] const ShuffleTables& tables, const uint8_t* top,
                const uint8_t* bottom, uint8_t* cb, uint8_t* cr, size_t count) {
    switch (path) {
#if defined(__x86_64__)
        case SimdPath::Avx2:
            chroma_avx2(colours, tables, top, bottom, cb, cr, count);
            return;
        case SimdPath::Ssse3:
            chroma_ssse3(colours, tables, top, bottom, cb, cr, count);
            return;
#endif
        default:
            chroma_plain(colours, top, bottom, cb, cr, 0, count);
            return;
    }
}

// Two enlarged rows with room for a repeated last column.
struct BlockRows {
    std::vector<uint8_t> top;
    std::vector<uint8_t> bottom;
    explicit BlockRows(int width)
        : top(static_cast<size_t>(width) + 1), bottom(static_cast<size_t>(width) + 1) {}
    // The map fills exactly `width` bytes; the extra byte then repeats the last column. At width
    // 641 the 321st sample reads columns 640 and 641, the same pixel twice. At an even width the
    // extra byte is not read. The width must be at least 1.
    void enlarge(const FrameMap& map, SourceRow upper, SourceRow lower, SimdPath path) {
        const auto width = static_cast<size_t>(map.width());
        map.enlarge_row(upper, std::span(top).first(width), path);
        map.enlarge_row(lower, std::span(bottom).first(width), path);
        top[width] = top[width - 1];
        bottom[width] = bottom[width - 1];
    }
};

// Rounded up, so an odd last column still gets a sample: 641 gives 321.
int chroma_width(const FrameMap& map) {
    return (map.width() + 1) / 2;
}
int chroma_height(const FrameMap& map) {
    return (map.height() + 1) / 2;
}
// The source rows of colour-difference row cy's block.
int block_top(const FrameMap& map, int cy) {
    return map.source_row(2 * cy);
}
int block_bottom(const FrameMap& map, int cy) {
    // The clamp keeps an odd height's last block inside the frame: with 5 rows, block 2 covers
    // rows 4 and 5, and row 4 stands in for the missing one.
    return map.source_row(std::min(2 * cy + 1, map.height() - 1));
}

// Any number of colours, one pixel at a time, no shortcuts: what the vector
// paths are held to.
void fill_plain(std::span<const uint8_t, pc::SCREEN_PIXELS> indices, const YuvColours& colours,
                const FrameMap& map, const YuvPlanes& out) {
    const auto mask = static_cast<size_t>(colours.count - 1);
    const auto width = static_cast<size_t>(map.width());
    std::vector<uint8_t> row(width);
    for (int y = 0; y < map.height(); ++y) {
        map.enlarge_row(source_row(indices, map.source_row(y)), row, SimdPath::Plain);
        uint8_t* luma = out.luma.row(y);
        for (size_t x = 0; x < width; ++x) luma[x] = colours.luma[row[x] & mask];
    }
    BlockRows block(map.width());
    for (int cy = 0; cy < chroma_height(map); ++cy) {
        block.enlarge(map, source_row(indices, block_top(map, cy)),
                      source_row(indices, block_bottom(map, cy)), SimdPath::Plain);
        uint8_t* cb = out.cb.row(cy);
        uint8_t* cr = out.cr.row(cy);
        for (size_t cx = 0; cx < static_cast<size_t>(chroma_width(map)); ++cx) {
            int cb_sum = 0;
            int cr_sum = 0;
            for (const std::vector<uint8_t>* line : {&block.top, &block.bottom}) {
                for (const size_t x : {2 * cx, 2 * cx + 1}) {
                    cb_sum += colours.cb64[(*line)[x] & mask];
                    cr_sum += colours.cr64[(*line)[x] & mask];
                }
            }
            cb[cx] = mean_of_four(cb_sum);
            cr[cx] = mean_of_four(cr_sum);
        }
    }
}

// Each row worked out once: a row that shows the same source rows as the
// one above is copied, and a block within one source pixel (every block,
// 640 wide with even rows) takes its colour's difference as it is. 16
// colours go through byte shuffles (the plain kernels for a row's last few
// pixels), 256 (a blend's pairs) through the plain kernels.
void fill_rows_once(std::span<const uint8_t, pc::SCREEN_PIXELS> indices, const YuvColours& colours,
                    const FrameMap& map, const YuvPlanes& out, SimdPath path) {
    const bool shuffled = colours.count == PALETTE_COLOURS;
    // Only the colour kernels fall back to plain for 256 colours. Enlarging just moves indices, so
    // it keeps the requested path.
    const SimdPath kernels = shuffled ? path : SimdPath::Plain;
    const ShuffleTables tables = shuffle_tables(colours);
    const auto width = static_cast<size_t>(map.width());
    std::vector<uint8_t> row(width);
    for (int y = 0; y < map.height(); ++y) {
        uint8_t* luma = out.luma.row(y);
        // The copy comes from the output row just written, so rows must be done from the top down.
        // A run of equal rows is copied one from the next.
        if (y > 0 && map.source_row(y) == map.source_row(y - 1)) {
            std::memcpy(luma, out.luma.row(y - 1), width);
            continue;
        }
        map.enlarge_row(source_row(indices, map.source_row(y)), row, path);
        if (shuffled) {
            look_up(path, tables.luma, row.data(), luma, width);
        } else {
            luma_pairs(colours, row.data(), luma, width);
        }
    }
    const auto samples = static_cast<size_t>(chroma_width(map));
    BlockRows block(map.width());
    for (int cy = 0; cy < chroma_height(map); ++cy) {
        uint8_t* cb = out.cb.row(cy);
        uint8_t* cr = out.cr.row(cy);
        const int top = block_top(map, cy);
        const int bottom = block_bottom(map, cy);
        // Both source rows must match. Enlarged three times, blocks 0, 1 and 2 show source rows
        // (0,0), (0,1) and (1,1), so none is a copy; four times, blocks 0 and 1 are both (0,0) and
        // the second is copied.
        if (cy > 0 && top == block_top(map, cy - 1) && bottom == block_bottom(map, cy - 1)) {
            std::memcpy(cb, out.cb.row(cy - 1), samples);
            std::memcpy(cr, out.cr.row(cy - 1), samples);
            continue;
        }
        // With columns doubled and one source row, the four pixels of block c are all source pixel
        // c. The source row can then be looked up directly, with neither enlarging nor averaging.
        if (map.doubles_columns() && top == bottom) {
            const SourceRow source = source_row(indices, top);
            if (shuffled) {
                look_up(path, tables.cb_single, source.data(), cb, samples);
                look_up(path, tables.cr_single, source.data(), cr, samples);
            } else {
                single_chroma_pairs(colours, source.data(), cb, cr, samples);
            }
            continue;
        }
        // The general case: blocks that may span two source rows or two source columns, so the
        // mean has to be taken.
        block.enlarge(map, source_row(indices, top), source_row(indices, bottom), path);
        chroma_row(kernels, colours, tables, block.top.data(), block.bottom.data(), cb, cr,
                   samples);
    }
}

}  // namespace

// The plain path has its own routine rather than the shared one with plain kernels, so it takes
// none of the row copies or one-colour shortcuts. Another path runs fill_rows_once, even where its
// kernels end up plain. The caller must pick a path that the CPU supports, as nothing here checks
// it.
void fill_yuv_planes(std::span<const uint8_t, pc::SCREEN_PIXELS> indices, const YuvColours& colours,
                     const FrameMap& map, const YuvPlanes& out, SimdPath path) {
    if (path == SimdPath::Plain) {
        fill_plain(indices, colours, map, out);
    } else {
        fill_rows_once(indices, colours, map, out, path);
    }
}

}  // namespace picture
