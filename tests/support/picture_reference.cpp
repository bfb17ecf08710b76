// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "support/picture_reference.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace testing_support {

using picture::PictureArea;

// Works out, pixel by pixel, what a picture should look like once enlarged into an area, and
// measures how far a drawn target departs from it. compare_with_reference gets the expected area
// from reference, then holds each target pixel against it, or against palette entry 0 outside the
// area. Pixels are row by row, one 32-bit value each, and nothing is kept between calls.
std::array<uint32_t, 16> xrgb_palette() {
    std::array<uint32_t, 16> palette{};
    for (size_t i = 0; i < 16; ++i) {
        const pc::Rgb& c = pc::DEFAULT_PALETTE[i];
        palette[i] = 0xFF000000u | static_cast<uint32_t>(c.r << 16 | c.g << 8 | c.b);
    }
    return palette;
}

std::vector<uint32_t> reference(const pc::Picture& picture, const PictureArea& area) {
    // The floor of 1 keeps an area narrower than 320 or lower than 200 from giving a zero factor,
    // which enlarged would divide by. An 800 x 500 area gives kx 2 and ky 2, so a 640 x 400
    // enlargement.
    const int kx = std::max(1, area.width / 320);
    const int ky = std::max(1, area.height / 200);
    const int ew = 320 * kx, eh = 200 * ky;
    const auto enlarged = [&](int x, int y) -> const pc::Rgb& {
        return pc::DEFAULT_PALETTE[picture[(y / ky) * 320 + x / kx]];
    };
    std::vector<uint32_t> out(static_cast<size_t>(area.width) * area.height);
    for (int y = 0; y < area.height; ++y) {
        // Maps the centre of a target row to a position among the enlarged rows. With height 500
        // and eh 400, row 1 gives 1.5 * 0.8 - 0.5 = 0.7: row 0 weighs 0.3 and row 1 weighs 0.7.
        // Row 0 gives -0.1, which the clamp brings to 0.
        const double py = std::clamp((y + 0.5) * eh / area.height - 0.5, 0.0, eh - 1.0);
        const int y0 = static_cast<int>(py), y1 = std::min(y0 + 1, eh - 1);
        const double fy = py - y0;
        for (int x = 0; x < area.width; ++x) {
            const double px = std::clamp((x + 0.5) * ew / area.width - 0.5, 0.0, ew - 1.0);
            const int x0 = static_cast<int>(px), x1 = std::min(x0 + 1, ew - 1);
            const double fx = px - x0;
            // Blends along x on both rows, then between the rows. The weights add up to 1, so the
            // rounded result stays within a byte.
            const auto channel = [&](uint8_t pc::Rgb::*c) {
                const double top = enlarged(x0, y0).*c * (1 - fx) + enlarged(x1, y0).*c * fx;
                const double bottom = enlarged(x0, y1).*c * (1 - fx) + enlarged(x1, y1).*c * fx;
                return static_cast<uint32_t>(std::lround(top * (1 - fy) + bottom * fy));
            };
            out[static_cast<size_t>(y) * area.width + x] =
                0xFF000000u | channel(&pc::Rgb::r) << 16 | channel(&pc::Rgb::g) << 8 |
                channel(&pc::Rgb::b);
        }
    }
    return out;
}

int channel_difference(uint32_t a, uint32_t b) {
    int most = 0;
    // Covers all four bytes, so a wrong alpha counts as a difference too.
    for (int shift = 0; shift < 32; shift += 8) {
        most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                       static_cast<int>((b >> shift) & 0xFF)));
    }
    return most;
}

Likeness compare_with_reference(const std::vector<uint32_t>& target, int width, int height,
                                const PictureArea& area, const pc::Picture& picture) {
    const std::vector<uint32_t> expected = reference(picture, area);
    const uint32_t black = xrgb_palette()[0];
    Likeness likeness;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t got = target[static_cast<size_t>(y) * width + x];
            const bool inside =
                x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
            if (!inside) {
                likeness.bars_wrong += got != black;
                continue;
            }
            // The expected pixels start at the area's own corner, so the area's offset comes off
            // first.
            const uint32_t meant =
                expected[static_cast<size_t>(y - area.y) * area.width + (x - area.x)];
            likeness.worst = std::max(likeness.worst, channel_difference(got, meant));
        }
    }
    return likeness;
}

}  // namespace testing_support
