// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "picture/sharp_scaler.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace picture {

namespace {

// Changed rows this close together are sent as one rectangle.
constexpr int MERGE_GAP_ROWS = 8;

// The source is compared and redrawn in blocks of one 64-bit word of pixels.
constexpr int BLOCK_PIXELS = sizeof(uint64_t);
constexpr int BLOCKS = pc::SCREEN_WIDTH / BLOCK_PIXELS;
static_assert(pc::SCREEN_WIDTH % BLOCK_PIXELS == 0 && BLOCKS <= 64);
constexpr uint64_t ALL_BLOCKS = (uint64_t{1} << BLOCKS) - 1;

// Calls f(first, last) for each run of set bits in `mask`, from the lowest.
template <typename F>
void for_each_run(uint64_t mask, F f) {
    while (mask != 0) {
        const int first = std::countr_zero(mask);
        const int length = std::countr_one(mask >> first);
        f(first, first + length - 1);
        mask &= length == 64 ? 0 : ~(((uint64_t{1} << length) - 1) << first);
    }
}

// Which blocks of a source row differ from its last picture, which takes
// the row. Most rows of the demo's frames are unchanged, and the blocks of
// a changed row differ or not at random: no branch on each.
uint64_t changed_blocks(const uint8_t* now, uint8_t* before) {
    if (std::memcmp(now, before, pc::SCREEN_WIDTH) == 0) return 0;
    uint64_t changed = 0;
    for (int block = 0; block < BLOCKS; ++block) {
        uint64_t a = 0;
        uint64_t b = 0;
        std::memcpy(&a, now + block * BLOCK_PIXELS, sizeof a);
        std::memcpy(&b, before + block * BLOCK_PIXELS, sizeof b);
        changed |= static_cast<uint64_t>(a != b) << block;
    }
    std::memcpy(before, now, pc::SCREEN_WIDTH);
    return changed;
}
}  // namespace

void SharpScaler::make_taps(int out, int source, std::vector<Tap>& taps) {
    taps.resize(static_cast<size_t>(out));
    const int factor = std::max(1, out / source);
    const int enlarged = factor * source;
    for (int i = 0; i < out; ++i) {
        // The output pixel's centre among the enlarged pixels' centres.
        const double position = (i + 0.5) * enlarged / out - 0.5;
        int first = static_cast<int>(std::floor(position));
        double fraction = position - first;
        if (first < 0) {
            first = 0;
            fraction = 0;
        }
        if (first >= enlarged - 1) {
            first = enlarged - 1;
            fraction = 0;
        }
        const int second = std::min(first + 1, enlarged - 1);
        Tap tap{static_cast<uint16_t>(first / factor), static_cast<uint16_t>(second / factor), 0};
        const long weight = std::lround(fraction * 256);
        if (tap.a != tap.b && weight > 0) {
            if (weight >= 256) {
                tap.a = tap.b;
            } else {
                tap.weight = static_cast<uint16_t>(weight);
            }
        }
        taps[i] = tap;
    }
}

void SharpScaler::resize(int width, int height, bool keep_aspect) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    area_ = fit_picture(width_, height_, keep_aspect);
    make_taps(area_.width, pc::SCREEN_WIDTH, column_taps_);
    make_taps(area_.height, pc::SCREEN_HEIGHT, row_taps_);
    column_source_.resize(static_cast<size_t>(area_.width));
    blended_columns_.clear();
    for (int x = 0; x < area_.width; ++x) {
        column_source_[x] = column_taps_[x].a;
        if (column_taps_[x].weight != 0) blended_columns_.push_back(static_cast<uint16_t>(x));
    }
    block_first_column_.assign(BLOCKS, area_.width);
    block_last_column_.assign(BLOCKS, -1);
    for (int x = 0; x < area_.width; ++x) {
        const Tap& tap = column_taps_[x];
        for (const int source : {int{tap.a}, tap.weight != 0 ? int{tap.b} : int{tap.a}}) {
            const auto block = static_cast<size_t>(source / BLOCK_PIXELS);
            block_first_column_[block] = std::min(block_first_column_[block], x);
            block_last_column_[block] = std::max(block_last_column_[block], x);
        }
    }
    // A block that reaches no column (a picture shown smaller than 320
    // wide) takes the reach of its neighbours, so that a run of blocks
    // reaches from the first column of its first block that reaches any to
    // the last of its last.
    for (int block = BLOCKS - 2; block >= 0; --block) {
        block_first_column_[block] =
            std::min(block_first_column_[block], block_first_column_[block + 1]);
    }
    for (int block = 1; block < BLOCKS; ++block) {
        block_last_column_[block] =
            std::max(block_last_column_[block], block_last_column_[block - 1]);
    }
    scratch_.assign(static_cast<size_t>(area_.width) * scaled_.size(), 0);
    changed_.reserve(static_cast<size_t>(height_) + 1);
    repaint_ = true;
}

void SharpScaler::set_palette(const std::array<uint32_t, 16>& palette) {
    palette_ = palette;
    repaint_ = true;
}

namespace {

// (a * (256 - w) + b * w) / 256 in each byte of a 32-bit pixel, two bytes
// at a time: each 16-bit lane holds one channel's product, which stays
// below 65536 for weights 0 to 256.
inline uint32_t blend_pixel(uint32_t a, uint32_t b, uint32_t weight) {
    constexpr uint32_t LANES = 0x00FF00FF;
    constexpr uint32_t ROUNDING = 0x00800080;
    const uint32_t inverse = 256 - weight;
    const uint32_t even = (((a & LANES) * inverse + (b & LANES) * weight + ROUNDING) >> 8) & LANES;
    const uint32_t odd =
        (((a >> 8) & LANES) * inverse + ((b >> 8) & LANES) * weight + ROUNDING) & ~LANES;
    return even | odd;
}

// The vertical blend is most of the scaler's work. Byte by byte with 16-bit
// products the vectorizer can use the 16-bit multiplies of the baseline
// instruction set; GCC's default at -O2 leaves the loop scalar, so it asks
// for the full vectorizer here.
[[gnu::optimize("vect-cost-model=dynamic")]] void blend_row(uint8_t* __restrict out,
                                                            const uint8_t* __restrict a,
                                                            const uint8_t* __restrict b,
                                                            size_t count, unsigned weight) {
    const auto w = static_cast<uint16_t>(weight);
    const auto inverse = static_cast<uint16_t>(256 - weight);
    for (size_t i = 0; i < count; ++i) {
        // Both products together stay below 65536 for weights 0 to 256.
        const auto sum = static_cast<uint16_t>(static_cast<uint16_t>(a[i] * inverse) +
                                               static_cast<uint16_t>(b[i] * w) + 128u);
        out[i] = static_cast<uint8_t>(sum >> 8);
    }
}

}  // namespace

void SharpScaler::add_changed(int row, Span columns) {
    const int x = area_.x + columns.first;
    const int width = columns.last - columns.first + 1;
    // Nearby rows join into one rectangle over both spans: each rectangle
    // costs a request to the display server, a few unchanged rows in one
    // cost next to nothing.
    if (!changed_.empty()) {
        Rect& last = changed_.back();
        if (row - (last.y + last.height) <= MERGE_GAP_ROWS) {
            const int left = std::min(last.x, x);
            const int right = std::max(last.x + last.width, x + width);
            last.x = left;
            last.width = right - left;
            last.height = row + 1 - last.y;
            return;
        }
    }
    changed_.push_back({x, row, width, 1});
}

void SharpScaler::scale_blocks(const uint8_t* source, BlockMask blocks, uint32_t* row) const {
    for_each_run(blocks, [&](int first_block, int last_block) {
        const Span span = reach(first_block, last_block);
        if (span.empty()) return;
        for (int x = span.first; x <= span.last; ++x) {
            row[x] = palette_[source[column_source_[x]] & 0x0F];
        }
        // The few columns that fall between two source pixels.
        const auto first = std::lower_bound(blended_columns_.begin(), blended_columns_.end(),
                                            static_cast<uint16_t>(span.first));
        for (auto column = first; column != blended_columns_.end() && *column <= span.last;
             ++column) {
            const Tap& tap = column_taps_[*column];
            row[*column] = blend_pixel(palette_[source[tap.a] & 0x0F],
                                       palette_[source[tap.b] & 0x0F], tap.weight);
        }
    });
}

const uint32_t* SharpScaler::scaled_row(const pc::Picture& picture, int y, BlockMask blocks) {
    const auto slot = static_cast<size_t>(y & 1);
    ScaledRow& scaled = scaled_[slot];
    uint32_t* row = scratch_.data() + slot * static_cast<size_t>(area_.width);
    if (scaled.source != y) scaled = {y, 0};
    const BlockMask missing = blocks & ~scaled.done;
    if (missing != 0) {
        scale_blocks(picture.data() + y * pc::SCREEN_WIDTH, missing, row);
        scaled.done |= missing;
    }
    return row;
}

void SharpScaler::draw(const pc::Picture& picture, uint8_t* pixels, int pitch) {
    changed_.clear();
    if (area_.width == 0 || area_.height == 0) return;
    const bool all = repaint_;

    // The blocks of each source row that changed.
    std::array<BlockMask, pc::SCREEN_HEIGHT> dirty{};
    if (all) {
        dirty.fill(ALL_BLOCKS);
        previous_ = picture;
    } else {
        for (int y = 0; y < pc::SCREEN_HEIGHT; ++y) {
            dirty[y] = changed_blocks(picture.data() + y * pc::SCREEN_WIDTH,
                                      previous_.data() + y * pc::SCREEN_WIDTH);
        }
    }

    if (all) {
        // The bars around the picture, once.
        const uint32_t black = palette_[0];
        for (int y = 0; y < height_; ++y) {
            auto* line = reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * pitch);
            if (y < area_.y || y >= area_.y + area_.height) {
                std::fill(line, line + width_, black);
            } else {
                std::fill(line, line + area_.x, black);
                std::fill(line + area_.x + area_.width, line + width_, black);
            }
        }
    }

    // Each target row copies or blends its one or two source rows, scaled
    // across, in the blocks that changed in either.
    scaled_.fill(ScaledRow{});
    for (int r = 0; r < area_.height; ++r) {
        const Tap& tap = row_taps_[r];
        const BlockMask blocks = dirty[tap.a] | (tap.weight != 0 ? dirty[tap.b] : 0);
        if (blocks == 0) continue;
        const int target_row = area_.y + r;
        auto* out =
            reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(target_row) * pitch) +
            area_.x;
        const uint32_t* a = scaled_row(picture, tap.a, blocks);
        const uint32_t* b = tap.weight != 0 ? scaled_row(picture, tap.b, blocks) : nullptr;
        Span written{area_.width, -1};
        for_each_run(blocks, [&](int first_block, int last_block) {
            const Span span = reach(first_block, last_block);
            if (span.empty()) return;
            const auto count = static_cast<size_t>(span.last - span.first + 1);
            if (b == nullptr) {
                std::memcpy(out + span.first, a + span.first, count * sizeof(uint32_t));
            } else {
                blend_row(reinterpret_cast<uint8_t*>(out + span.first),
                          reinterpret_cast<const uint8_t*>(a + span.first),
                          reinterpret_cast<const uint8_t*>(b + span.first),
                          count * sizeof(uint32_t), tap.weight);
            }
            written = {std::min(written.first, span.first), std::max(written.last, span.last)};
        });
        if (!all && !written.empty()) add_changed(target_row, written);
    }
    if (all) changed_.push_back({0, 0, width_, height_});
    repaint_ = false;
}

}  // namespace picture
