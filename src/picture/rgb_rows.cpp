// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "picture/rgb_rows.hpp"

#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace picture {

namespace {

// Turns a picture of colour indices into rows of packed RGB bytes. For each output row the frame
// map names a source row and widens it into a buffer of indices, and a kernel chosen by the SIMD
// path turns those into colours. The vector kernels look up red, green and blue separately, then
// interleave them in 16-byte runs, and leave the pixels that don't fill a whole step to the plain
// kernel. Rows that repeat the one above skip all of this on the vector paths.
constexpr size_t CHANNELS = 3;

// Works on pixels `from` up to `count`, both counted from the row's start, so a vector kernel can
// hand over its tail with the same pointers.
void rgb_plain(const RgbColours& colours, const uint8_t* in, uint8_t* out, size_t from,
               size_t count) {
    // Masking equals the modulo only because the count is a power of two, 16 or 256.
    const auto mask = static_cast<size_t>(colours.count - 1);
    for (size_t x = from; x < count; ++x) {
        const pc::Rgb& colour = colours.rgb[in[x] & mask];
        out[CHANNELS * x] = colour.r;
        out[CHANNELS * x + 1] = colour.g;
        out[CHANNELS * x + 2] = colour.b;
    }
}

#if defined(__x86_64__)
constexpr uint8_t PALETTE_MASK = PALETTE_COLOURS - 1;
constexpr size_t SSE_BYTES = 16;
constexpr size_t AVX_PIXELS = 32;
// A byte shuffle writes zero wherever the selector's top bit is set, which lets the three channels
// be joined with OR.
constexpr int8_t NONE = -1;  // a shuffle's zero byte

// The 16 colours' channels as the shuffles take them.
struct ChannelTables {
    alignas(16) std::array<uint8_t, PALETTE_COLOURS> r{};
    alignas(16) std::array<uint8_t, PALETTE_COLOURS> g{};
    alignas(16) std::array<uint8_t, PALETTE_COLOURS> b{};
};

// Splits the colours into one table per channel. Only the first 16 entries are taken, so the
// vector kernels must not be given 256 colours.
ChannelTables channel_tables(const RgbColours& colours) {
    ChannelTables tables;
    for (size_t i = 0; i < PALETTE_COLOURS; ++i) {
        tables.r[i] = colours.rgb[i].r;
        tables.g[i] = colours.rgb[i].g;
        tables.b[i] = colours.rgb[i].b;
    }
    return tables;
}

// 16 pixels make 48 bytes, three runs of 16. For run k and channel c, the
// pixel whose channel c each byte holds, or NONE where the byte is another
// channel's.
using Spread = std::array<int8_t, SSE_BYTES>;
// Byte b of the 48 belongs to channel b % 3 of pixel b / 3. Run 1 starts at byte 16, the green of
// pixel 5, and its first red is byte 18, so spreads[1][0][2] is 6.
constexpr std::array<std::array<Spread, CHANNELS>, CHANNELS> make_spreads() {
    std::array<std::array<Spread, CHANNELS>, CHANNELS> spreads{};
    for (size_t run = 0; run < CHANNELS; ++run) {
        for (size_t channel = 0; channel < CHANNELS; ++channel) {
            for (size_t i = 0; i < SSE_BYTES; ++i) {
                const size_t byte = run * SSE_BYTES + i;
                spreads[run][channel][i] =
                    byte % CHANNELS == channel ? static_cast<int8_t>(byte / CHANNELS) : NONE;
            }
        }
    }
    return spreads;
}
constexpr std::array<std::array<Spread, CHANNELS>, CHANNELS> SPREADS = make_spreads();

// The target attribute allows these instructions in this function alone, so the caller must pick a
// path that the processor supports.
__attribute__((target("ssse3"))) __m128i load_ssse3(const void* bytes) {
    return _mm_loadu_si128(static_cast<const __m128i*>(bytes));
}

// One run of 16 bytes from the 16 pixels' three channels.
__attribute__((target("ssse3"))) __m128i run_ssse3(size_t run, __m128i r, __m128i g, __m128i b) {
    // Each output byte belongs to exactly one channel and is zero in the other two shuffles, so OR
    // merges them without loss.
    return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(r, load_ssse3(SPREADS[run][0].data())),
                                     _mm_shuffle_epi8(g, load_ssse3(SPREADS[run][1].data()))),
                        _mm_shuffle_epi8(b, load_ssse3(SPREADS[run][2].data())));
}

__attribute__((target("ssse3"))) void rgb_ssse3(const RgbColours& colours, const uint8_t* in,
                                                uint8_t* out, size_t count) {
    const ChannelTables tables = channel_tables(colours);
    const __m128i r_table = load_ssse3(tables.r.data());
    const __m128i g_table = load_ssse3(tables.g.data());
    const __m128i b_table = load_ssse3(tables.b.data());
    const __m128i mask = _mm_set1_epi8(PALETTE_MASK);
    size_t x = 0;
    // Only whole groups of 16 are loaded, so nothing is read past the row: of 40 pixels this loop
    // does 32 and the plain kernel the last 8.
    for (; x + SSE_BYTES <= count; x += SSE_BYTES) {
        // Without the mask an index with its top bit set would come out as zero instead of
        // wrapping to a colour as in the plain kernel.
        const __m128i indices = _mm_and_si128(load_ssse3(in + x), mask);
        const __m128i r = _mm_shuffle_epi8(r_table, indices);
        const __m128i g = _mm_shuffle_epi8(g_table, indices);
        const __m128i b = _mm_shuffle_epi8(b_table, indices);
        auto* to = reinterpret_cast<__m128i*>(out + CHANNELS * x);
        for (size_t run = 0; run < CHANNELS; ++run) {
            _mm_storeu_si128(to + run, run_ssse3(run, r, g, b));
        }
    }
    rgb_plain(colours, in, out, x, count);
}

// Two runs' spreads, one per 128-bit lane.
__attribute__((target("avx2"))) __m256i spreads_avx2(size_t low_run, size_t high_run,
                                                     size_t channel) {
    // The intrinsic takes the high half's address first.
    return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(SPREADS[high_run][channel].data()),
                               reinterpret_cast<const __m128i*>(SPREADS[low_run][channel].data()));
}

// 32 bytes: run `low_run` of the pixels in the channels' low lanes and run
// `high_run` of those in their high lanes.
__attribute__((target("avx2"))) __m256i runs_avx2(size_t low_run, size_t high_run, __m256i r,
                                                  __m256i g, __m256i b) {
    // The 256-bit shuffle looks up within each 128-bit lane separately, so each lane must already
    // hold the 16 pixels that its run draws on.
    return _mm256_or_si256(
        _mm256_or_si256(_mm256_shuffle_epi8(r, spreads_avx2(low_run, high_run, 0)),
                        _mm256_shuffle_epi8(g, spreads_avx2(low_run, high_run, 1))),
        _mm256_shuffle_epi8(b, spreads_avx2(low_run, high_run, 2)));
}

// 32 pixels a step, 96 bytes: runs 0-2 of pixels 0-15, then of 16-31,
// stored two runs at a time with each lane's pixels where its run needs them.
__attribute__((target("avx2"))) void rgb_avx2(const RgbColours& colours, const uint8_t* in,
                                              uint8_t* out, size_t count) {
    // Selectors for the lane permute: 0x00 copies the low lane into both halves, 0x11 the high
    // lane.
    constexpr int LOW_LANES = 0x00;
    constexpr int HIGH_LANES = 0x11;
    const ChannelTables tables = channel_tables(colours);
    // Each lane looks up in its own half of the register, so both halves need the table.
    const __m256i r_table = _mm256_broadcastsi128_si256(load_ssse3(tables.r.data()));
    const __m256i g_table = _mm256_broadcastsi128_si256(load_ssse3(tables.g.data()));
    const __m256i b_table = _mm256_broadcastsi128_si256(load_ssse3(tables.b.data()));
    const __m256i mask = _mm256_set1_epi8(PALETTE_MASK);
    size_t x = 0;
    for (; x + AVX_PIXELS <= count; x += AVX_PIXELS) {
        const __m256i indices =
            _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x)), mask);
        const __m256i r = _mm256_shuffle_epi8(r_table, indices);
        const __m256i g = _mm256_shuffle_epi8(g_table, indices);
        const __m256i b = _mm256_shuffle_epi8(b_table, indices);
        auto* to = reinterpret_cast<__m256i*>(out + CHANNELS * x);
        // Runs 0 and 1 both come from pixels 0-15, so the low lane is doubled.
        _mm256_storeu_si256(to, runs_avx2(0, 1, _mm256_permute2x128_si256(r, r, LOW_LANES),
                                          _mm256_permute2x128_si256(g, g, LOW_LANES),
                                          _mm256_permute2x128_si256(b, b, LOW_LANES)));
        // Run 2 of pixels 0-15 and run 0 of pixels 16-31 find their pixels in the right lanes
        // already, so no permute is needed.
        _mm256_storeu_si256(to + 1, runs_avx2(2, 0, r, g, b));
        _mm256_storeu_si256(to + 2, runs_avx2(1, 2, _mm256_permute2x128_si256(r, r, HIGH_LANES),
                                              _mm256_permute2x128_si256(g, g, HIGH_LANES),
                                              _mm256_permute2x128_si256(b, b, HIGH_LANES)));
    }
    // Up to 31 pixels remain here.
    rgb_plain(colours, in, out, x, count);
}
#endif

// Where the vector kernels aren't compiled in, every path falls to the default and gives the same
// bytes from the plain kernel.
void rgb_row(SimdPath path, const RgbColours& colours, const uint8_t* in, uint8_t* out,
             size_t count) {
    switch (path) {
#if defined(__x86_64__)
        case SimdPath::Avx2:
            rgb_avx2(colours, in, out, count);
            return;
        case SimdPath::Ssse3:
            rgb_ssse3(colours, in, out, count);
            return;
#endif
        default:
            rgb_plain(colours, in, out, 0, count);
            return;
    }
}

}  // namespace

// Rows must be filled from the top down, since a repeated row is copied from the finished output
// row above it.
void fill_rgb_rows(std::span<const uint8_t, pc::SCREEN_PIXELS> indices, const RgbColours& colours,
                   const FrameMap& map, const Plane& out, SimdPath path) {
    // 256 colours take the plain kernel; the plain path works out every row.
    const SimdPath kernel = colours.count == PALETTE_COLOURS ? path : SimdPath::Plain;
    const auto width = static_cast<size_t>(map.width());
    // One buffer of widened indices serves every row, as each is turned into colours before the
    // next is widened.
    std::vector<uint8_t> row(width);
    for (int y = 0; y < map.height(); ++y) {
        uint8_t* pixels = out.row(y);
        // A row that shows the same source row as the one above is copied.
        if (path != SimdPath::Plain && y > 0 && map.source_row(y) == map.source_row(y - 1)) {
            std::memcpy(pixels, out.row(y - 1), CHANNELS * width);
            continue;
        }
        // The enlarging keeps the requested path even when 256 colours force the plain colour
        // kernel, because it handles indices and not colours.
        map.enlarge_row(source_row(indices, map.source_row(y)), row, path);
        rgb_row(kernel, colours, row.data(), pixels, width);
    }
}

}  // namespace picture
