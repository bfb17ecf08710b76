// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The window's picture scaled on the CPU, sharp: enlarged by a whole factor
// with nearest sampling, then brought to the target's size with linear
// filtering and letterboxed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/screen_picture.hpp"
#include "picture/picture_area.hpp"

namespace picture {

// The window's picture drawn on the CPU into 32-bit pixels with 8 bits per
// channel (any channel order: the blend works on each byte alike). The
// result equals the whole-factor nearest enlargement followed by linear
// scaling. Only what changed since the last picture is redrawn: the source
// is compared in blocks of 8 pixels, and each target row gets only the
// blocks that changed in the one or two source rows it is made of. Those
// rows are scaled across into a small scratch that stays in the cache and
// written from there straight into the target, once per target row.
class SharpScaler {
  public:
    // The target's size; the next draw repaints it whole, bars included.
    void resize(int width, int height, bool keep_aspect);
    // The 16 colours as pixel words of the target's format.
    void set_palette(const std::array<uint32_t, 16>& palette);
    void invalidate() { repaint_ = true; }

    // Brings the target (`pitch` bytes a row) from the last picture drawn to
    // this one.
    void draw(const pc::Picture& picture, uint8_t* pixels, int pitch);

    // The parts of the target that the last draw wrote.
    struct Rect {
        int x;
        int y;
        int width;
        int height;
    };
    const std::vector<Rect>& changed() const { return changed_; }
    const PictureArea& area() const { return area_; }

  private:
    // An output pixel from source pixels a and b, `weight` / 256 of b.
    struct Tap {
        uint16_t a;
        uint16_t b;
        uint16_t weight;
    };
    // Output pixels [first, last] that a span of source pixels reaches.
    struct Span {
        int first;
        int last;
        bool empty() const { return last < first; }
    };
    // One bit for each block of 8 source pixels in a row.
    using BlockMask = uint64_t;
    // A source row scaled across, for the blocks in `done`.
    struct ScaledRow {
        int source = -1;
        BlockMask done = 0;
    };
    static void make_taps(int out, int source, std::vector<Tap>& taps);
    void add_changed(int row, Span columns);
    // Source row `y` of `picture` scaled across, at least over the blocks of `blocks`.
    const uint32_t* scaled_row(const pc::Picture& picture, int y, BlockMask blocks);
    void scale_blocks(const uint8_t* source, BlockMask blocks, uint32_t* row) const;
    Span reach(int first_block, int last_block) const {
        return {block_first_column_[static_cast<size_t>(first_block)],
                block_last_column_[static_cast<size_t>(last_block)]};
    }

    int width_ = 0;
    int height_ = 0;
    PictureArea area_;
    std::array<uint32_t, 16> palette_{};
    std::vector<Tap> column_taps_;
    std::vector<uint16_t> column_source_;    // the nearer source pixel of each output column
    std::vector<uint16_t> blended_columns_;  // output columns between two source pixels
    std::vector<Tap> row_taps_;
    // For each block of source columns, the first output column that it or
    // a block after it reaches, and the last that it or one before it reaches.
    std::vector<int> block_first_column_;
    std::vector<int> block_last_column_;
    // Two source rows scaled across (even and odd rows): a target row is
    // made of one row or of two neighbours.
    std::array<ScaledRow, 2> scaled_;
    std::vector<uint32_t> scratch_;  // 2 x area width
    std::vector<Rect> changed_;
    pc::Picture previous_{};
    bool repaint_ = true;
};

}  // namespace picture
