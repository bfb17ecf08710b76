// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The picture as terminal cells: each character cell shows two pixels, one
// above the other, as an upper half block with the top pixel's colour as
// foreground and the bottom pixel's as background. The picture is fitted to
// the terminal with its 4:3 shape, each cell the average of the pixels it
// covers; only cells that changed are sent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/screen_picture.hpp"
#include "terminal/picture_output.hpp"
#include "terminal/terminal_colours.hpp"

namespace terminal {

// Turns pictures into the escape sequences that bring a terminal's cells
// from the previous picture to this one.
class TerminalCanvas final : public PictureOutput {
  public:
    explicit TerminalCanvas(ColourDepth depth) : depth_(depth) {}

    // The terminal's size in cells and, when known, the size of one cell in
    // pixels (0: the usual cell twice as tall as wide). The next render
    // repaints the whole screen.
    void resize(int columns, int rows, int cell_width = 0, int cell_height = 0);
    void fit(int columns, int rows, CellSize cell) override {
        resize(columns, rows, cell.width_px, cell.height_px);
    }

    // Where the picture lies, in cells from the top left (0-based).
    struct Area {
        int left = 0;
        int top = 0;
        int columns = 0;
        int rows = 0;
    };
    const Area& area() const { return area_; }

    // Appends to `out` what changes the screen to show `picture`.
    void render(const pc::Picture& picture, std::string& out) override;
    // The screen's contents are unknown (another program used it): the next
    // render repaints everything.
    void invalidate() override { repaint_ = true; }

  private:
    ColourDepth depth_;
    int screen_columns_ = 0;
    int screen_rows_ = 0;
    Area area_;
    // Source pixels [start, end) of each column and each half-cell row.
    std::vector<uint16_t> x_start_, x_end_, y_start_, y_end_;
    std::vector<uint32_t> cells_;  // per cell: top colour, bottom colour
    std::vector<uint32_t> shown_;  // what the terminal shows
    uint32_t fg_ = 0;
    uint32_t bg_ = 0;
    bool repaint_ = true;
};

}  // namespace terminal
