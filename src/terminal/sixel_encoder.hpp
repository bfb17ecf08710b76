// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The picture as sixel (xterm -ti vt340, foot, mlterm, Windows Terminal,
// tmux built with sixel): the terminal shows sixel pixel for pixel, so the
// picture is enlarged here with the window's sharp scaling (whole-factor
// nearest, then a linear band to exact 4:3) to the largest 4:3 area of the
// window, and each blended pixel of the seams is brought back to the nearer
// of the colours beside it, so that the picture keeps its 16 colours (the
// first 16 colour registers) and its edges. Below twice the size, where the
// linear band would blend nearly every pixel, each pixel takes the source
// pixel under its centre instead. The picture
// starts at a cell's corner, so after the first frame only the bands of
// cells that changed are sent again, each from its own cursor position.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture/sharp_scaler.hpp"
#include "terminal/picture_output.hpp"

namespace terminal {

class SixelEncoder final : public PictureOutput {
  public:
    // Shared: the terminal keeps colour registers from one image to the
    // next, so the 16 colours are set once after each repaint; otherwise
    // every image sets them.
    void set_registers_shared(bool shared) { registers_shared_ = shared; }
    // The largest image the terminal shows (it shows none that is larger),
    // as it says (XTSMGRAPHICS); a terminal that says none is taken to
    // show the whole window.
    void set_max_size(int width_px, int height_px) {
        max_width_px_ = width_px;
        max_height_px_ = height_px;
    }

    void fit(int columns, int rows, CellSize cell) override;
    void invalidate() override { repaint_ = true; }
    void render(const pc::Picture& picture, std::string& out) override;

    const PixelPlacement& placement() const { return placement_; }
    std::string stats() const override;

  private:
    // Picture pixels [x0, x1) x [y0, y1) as one sixel image.
    void send(int x0, int y0, int x1, int y1, bool registers, std::string& out) const;
    void quantise(const picture::SharpScaler::Rect& rect);
    // Below twice the size: nearest sampling of what changed.
    void sample(const pc::Picture& picture, bool whole);

    PixelPlacement placement_;
    picture::SharpScaler scaler_;
    std::vector<uint32_t> pixels_;  // the enlarged picture, 0xRRGGBB
    std::vector<uint8_t> indices_;  // the same as colour registers
    bool sharp_ = false;            // through the sharp scaler (twice the size or more)
    std::vector<uint16_t> column_source_, row_source_;  // nearest sampling's source pixels
    pc::Picture previous_{};
    std::vector<picture::SharpScaler::Rect> changed_;
    bool registers_shared_ = false;
    int max_width_px_ = 0;  // 0: no limit said
    int max_height_px_ = 0;
    bool repaint_ = true;
};

}  // namespace terminal
