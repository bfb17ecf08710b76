// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Scan-out of a planar page into colour indices. The plain loop does eight
// pixels at a time: each plane byte is spread by table lookup into eight
// one-bit pixel bytes, the four planes are shifted into place and OR-ed, and
// the eight finished colour indices are stored with one 64-bit copy. The
// vector loops (scanout_x86.cpp, scanout_wasm.cpp) are chosen once, by what
// the processor has.
#include "pc/scanout.hpp"

#include "pc/page_geometry.hpp"
#include "pc/scanout_runs.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace pc {
namespace {

// SPREAD[b] holds, in the pixel byte that lands at picture position i when
// the word is copied to memory, bit 7 - i of b (0 or 1).
constexpr std::array<uint64_t, 256> SPREAD = [] {
    static_assert(std::endian::native == std::endian::little ||
                  std::endian::native == std::endian::big);
    std::array<uint64_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        uint64_t word = 0;
        for (unsigned i = 0; i < 8; ++i) {
            const uint64_t bit = (b >> (7 - i)) & 1u;
            const unsigned byte = std::endian::native == std::endian::little ? i : 7 - i;
            word |= bit << (8 * byte);
        }
        table[b] = word;
    }
    return table;
}();

constexpr size_t PIXELS_PER_WORD = 8;

using ScanRun = void (*)(const uint32_t* words, size_t count, uint8_t* pixels);

ScanRun run_of(SimdPath path) {
    switch (path) {
#if defined(__x86_64__) || defined(__i386__)
        case SimdPath::Ssse3:
            return scan_runs::ssse3;
        case SimdPath::Avx2:
            return scan_runs::avx2;
#endif
#if defined(__wasm_simd128__)
        case SimdPath::Wasm128:
            return scan_runs::wasm128;
#endif
        default:
            return scan_runs::plain;
    }
}

}  // namespace

void scan_runs::plain(const uint32_t* words, size_t count, uint8_t* pixels) {
    for (size_t i = 0; i < count; ++i) {
        const uint32_t cell = words[i];
        const uint64_t eight = SPREAD[cell & 0xFF] | (SPREAD[(cell >> 8) & 0xFF] << 1) |
                               (SPREAD[(cell >> 16) & 0xFF] << 2) | (SPREAD[cell >> 24] << 3);
        std::memcpy(pixels + PIXELS_PER_WORD * i, &eight, sizeof eight);
    }
}

void scan_out(const std::array<uint32_t, PLANE_BYTES>& memory, uint16_t start, Picture& picture,
              SimdPath path) {
    const ScanRun run = run_of(path);
    // The page as one run up to the end of the planes, and the rest from
    // offset 0, where the CRTC's address counter wraps.
    const size_t first = std::min<size_t>(PAGE_PLANE_BYTES, PLANE_BYTES - start);
    run(memory.data() + start, first, picture.data());
    run(memory.data(), PAGE_PLANE_BYTES - first, picture.data() + PIXELS_PER_WORD * first);
}

void scan_out(const std::array<uint32_t, PLANE_BYTES>& memory, uint16_t start, Picture& picture) {
    scan_out(memory, start, picture, fastest_simd_path());
}

void picture_to_rgb(const Picture& picture, std::span<uint8_t, RGB_PICTURE_BYTES> rgb) {
    for (size_t i = 0; i < picture.size(); ++i) {
        const Rgb& colour = DEFAULT_PALETTE[picture[i] & 0x0F];
        rgb[3 * i] = colour.r;
        rgb[3 * i + 1] = colour.g;
        rgb[3 * i + 2] = colour.b;
    }
}

void picture_to_xrgb(const Picture& picture, std::span<uint32_t, SCREEN_PIXELS> xrgb) {
    static constexpr std::array<uint32_t, 16> WORDS = [] {
        std::array<uint32_t, 16> words{};
        for (size_t i = 0; i < words.size(); ++i) {
            const Rgb& c = DEFAULT_PALETTE[i];
            words[i] = (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
        }
        return words;
    }();
    for (size_t i = 0; i < picture.size(); ++i) xrgb[i] = WORDS[picture[i] & 0x0F];
}

}  // namespace pc
