// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Which pixel of the 320x200 picture each pixel of a frame of any size shows:
// the nearest enlargement, output column x showing x * 320 / width (and rows
// alike), as every recorder that enlarges samples it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "pc/screen_picture.hpp"
#include "pc/simd_path.hpp"

namespace picture {

using pc::SimdPath;

// One plane of a frame: rows of `stride` bytes.
struct Plane {
    std::span<uint8_t> bytes;
    size_t stride = 0;
    uint8_t* row(int y) const { return bytes.data() + static_cast<size_t>(y) * stride; }
};

// One row of the picture's colour indices.
using SourceRow = std::span<const uint8_t, pc::SCREEN_WIDTH>;
SourceRow source_row(std::span<const uint8_t, pc::SCREEN_PIXELS> picture, int row);

class FrameMap {
  public:
    FrameMap(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    int source_column(int x) const { return source_x_[static_cast<size_t>(x)]; }
    int source_row(int y) const { return source_y_[static_cast<size_t>(y)]; }
    // The first output column (row) that shows source column x (row y) or
    // one to its right (below): the output columns that show x run from
    // first_column(x) to first_column(x + 1) - 1, and first_column(320) is
    // width().
    int first_column(int source_x) const;
    int first_row(int source_y) const;
    // Each pair of columns 2x, 2x + 1 shows source column x (640 wide).
    bool doubles_columns() const { return width_ == 2 * pc::SCREEN_WIDTH; }

    // A source row enlarged across the frame: `out` holds width() indices.
    void enlarge_row(SourceRow source, std::span<uint8_t> out, SimdPath path) const;

  private:
    int width_;
    int height_;
    std::vector<int> source_x_;
    std::vector<int> source_y_;
};

}  // namespace picture
