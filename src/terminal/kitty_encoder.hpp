// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The picture in the kitty graphics protocol (kitty, WezTerm, Ghostty,
// Konsole): one image of the picture, RGB compressed with zlib, sent at 320
// x 200 or enlarged by a whole factor (nearest) towards the cells' pixel
// size so that the terminal's own scaling keeps it sharp, and placed by the
// terminal over a 4:3 rectangle of cells. After the first frame only the
// rectangles that changed are sent, as edits of the image's data, which the
// terminal shows in place; or the whole image again where that takes fewer
// bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "terminal/picture_output.hpp"

namespace terminal {

class KittyEncoder final : public PictureOutput {
  public:
    // The image's number in the terminal (zep's own, so that the farewell
    // deletes only it).
    static constexpr int IMAGE_ID = 7002;
    // The largest enlargement sent: the terminal scales the rest.
    static constexpr int MAX_FACTOR = 2;

    void fit(int columns, int rows, CellSize cell) override;
    void invalidate() override { repaint_ = true; }
    void render(const pc::Picture& picture, std::string& out) override;
    std::string farewell() const override;

    const CellRect& cells() const { return cells_; }
    int factor() const { return factor_; }

  private:
    // Source rows [top, bottom) and columns [left, right).
    struct Rect {
        int left;
        int top;
        int right;
        int bottom;
    };
    void send(const pc::Picture& picture, const Rect& rect, bool whole, std::string& out);

    CellRect cells_;
    int factor_ = 1;
    pc::Picture previous_{};
    bool repaint_ = true;
    std::vector<uint8_t> rgb_;
    std::vector<uint8_t> compressed_;
    std::string payload_;
    std::string edits_;
    std::string whole_;
};

}  // namespace terminal
