// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The picture as sextants (Unicode 13's block sextants, U+1FB00 on): each
// character cell shows 2 x 3 pixels in two colours, a finer picture than
// half-blocks for terminals without images whose fonts have them. Each
// cell's six pixels are split by brightness into the brighter and the
// darker ones, each part drawn in its mean colour. Fitted 4:3 like the
// half-blocks; only cells that changed are sent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "terminal/picture_output.hpp"
#include "terminal/terminal_colours.hpp"

namespace terminal {

class SextantCanvas final : public PictureOutput {
  public:
    explicit SextantCanvas(ColourDepth depth) : depth_(depth) {}

    void fit(int columns, int rows, CellSize cell) override;
    void invalidate() override { repaint_ = true; }
    void render(const pc::Picture& picture, std::string& out) override;

    const CellRect& cells() const { return cells_; }

  private:
    struct Cell {
        uint8_t pattern;  // which of the six are in the foreground (bit 0 top left)
        uint32_t fg;
        uint32_t bg;
        bool operator==(const Cell&) const = default;
    };

    ColourDepth depth_;
    int screen_columns_ = 0;
    CellRect cells_;
    // Source pixels [start, end) of each sextant column and row.
    std::vector<uint16_t> x_start_, x_end_, y_start_, y_end_;
    std::vector<Cell> shown_;
    bool known_ = false;  // shown_ is what the terminal shows
    uint32_t fg_ = UNKNOWN_COLOUR;
    uint32_t bg_ = UNKNOWN_COLOUR;
    bool repaint_ = true;
};

}  // namespace terminal
