// The window's picture scaled on the CPU, sharp: enlarged by a whole factor
// with nearest sampling, then brought to the target's size with linear
// filtering and letterboxed.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pc/picture.hpp"
#include "picture/picture_area.hpp"

namespace picture {

// The window's picture drawn on the CPU into 32-bit pixels with 8 bits per
// channel (any channel order: the blend works on each byte alike). The
// result equals the whole-factor nearest enlargement followed by linear
// scaling. Only what changed since the last picture is redrawn: per source
// row, the columns from its first to its last changed pixel.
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
    static void make_taps(int out, int source, std::vector<Tap>& taps);
    void add_changed(int row, Span columns);

    int width_ = 0;
    int height_ = 0;
    PictureArea area_;
    std::array<uint32_t, 16> palette_{};
    std::vector<Tap> column_taps_;
    std::vector<uint16_t> column_source_;    // the nearer source pixel of each output column
    std::vector<uint16_t> blended_columns_;  // output columns between two source pixels
    std::vector<Tap> row_taps_;
    // For each source column, the first and last output columns it reaches.
    std::vector<int> first_column_;
    std::vector<int> last_column_;
    std::vector<uint32_t> rows_;  // each source row scaled across: 200 x area width
    std::vector<Rect> changed_;
    pc::Picture previous_{};
    bool repaint_ = true;
};

}  // namespace picture
