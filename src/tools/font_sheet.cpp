// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "tools/font_sheet.hpp"

#include <algorithm>
#include <memory>

#include "checks/font_source.hpp"
#include "checks/glyph_names.hpp"
#include "checks/rotation_file.hpp"
#include "driver/demo.hpp"
#include "driver/font_files.hpp"
#include "files/scratch_directory.hpp"
#include "pc/graphics.hpp"
#include "pc/machine.hpp"
#include "planar/primitives.hpp"
#include "scroller/glyph.hpp"
#include "scroller/scroller.hpp"
#include "tools/label_font.hpp"
#include "tools/png_io.hpp"

namespace tools {

namespace {

// Palette indices of the sheet (the adapter's default colours).
constexpr uint8_t BACKGROUND = 0;  // black, as behind the demo's letters
constexpr uint8_t GUIDE = 8;       // dark grey: origin and the slot's share
constexpr uint8_t LABEL = 7;       // light grey
constexpr uint8_t TITLE = 15;      // white
constexpr uint8_t CELL_FRAME = 1;  // dark blue

constexpr int COLUMNS = 8;
// Whole division: a glyph count that is no multiple of COLUMNS would lose its last, partly filled
// row.
constexpr int ROWS = formats::FONT_GLYPHS / COLUMNS;
constexpr int MARGIN = 6;
constexpr int TITLE_HEIGHT = 12;
// A glyph box holds the origin at its centre and everything within 24
// pixels of it: the letter and a little of its neighbours' share.
constexpr int BOX = SHEET_BOX_SIZE;
constexpr int BOX_HALF = BOX / 2;
constexpr int BOX_GAP = 2;
constexpr int LABEL_HEIGHT = 8;
// An upright and a tilted box side by side; the line between them is drawn in the gap, so it
// covers no glyph pixel.
constexpr int CELL_WIDTH = 2 * BOX + BOX_GAP;
constexpr int CELL_HEIGHT = LABEL_HEIGHT + BOX;
constexpr int CELL_GAP = 6;
// The scroller's slots are 35 pixels apart: guide marks at half that on
// either side of the origin show where a letter starts to crowd the next.
constexpr int SLOT_SPACING = 35;
// The spacing is odd, so the halves differ: -17 and 18, which are exactly 35 apart.
constexpr int SLOT_LEFT = -(SLOT_SPACING / 2);
constexpr int SLOT_RIGHT = SLOT_SPACING / 2 + 1;

// Where the glyph is drawn on the machine's page: well inside the screen, so
// that nothing within a box's reach is clipped.
constexpr int16_t DRAW_X = 160;
constexpr int16_t DRAW_Y = 100;
constexpr uint16_t PAGE_ZERO_SEGMENT = 0xA000;
constexpr uint16_t ROW_BYTES = 40;
constexpr int SCALE_LIMIT = 8;

class Canvas {
  public:
    Canvas(int width, int height)
        : width_(width),
          height_(height),
          pixels_(static_cast<size_t>(width * height), BACKGROUND) {}
    void set(int x, int y, uint8_t colour) {
        // Points outside are dropped, so a long title or label is cut at the edge instead of
        // wrapping into the next row.
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        pixels_[static_cast<size_t>(y * width_ + x)] = colour;
    }
    // Moves the pixels out, so this must be the last call on a canvas.
    SheetPicture take() { return SheetPicture{width_, height_, std::move(pixels_)}; }

  private:
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
};

// The demo's loaders read the font (and a rounded sine table) from a scratch
// directory, exactly as they would at start-up.
std::unique_ptr<demo::Demo> load_into_demo(std::span<const uint8_t> font_file) {
    // Lives until this function returns, so both loaders have to run in here, after the files are
    // written and the machine's directory is set.
    files::ScratchDirectory scratch;
    files::write_file_atomically(scratch.path() / "ZEP.QX1",
                                 files::Bytes(font_file.begin(), font_file.end()));
    files::write_file_atomically(scratch.path() / "ZEP.QX2", checks::rotation_file_bytes());
    auto loaded = std::make_unique<demo::Demo>();
    demo::Demo& d = *loaded;
    d.machine.set_directory(scratch.path());
    pc::graphics::set_video_mode(d.machine, pc::graphics::MODE_16_COLOUR_320X200);
    if (!d.load_font() || !d.load_rotation_table()) {
        throw errors::OutputError("the demo's loader could not read the font");
    }
    // Each entry is the byte offset of a screen row, 40 bytes for 320 pixels: row 100 starts at
    // 4000. Filled here because only the two loaders are run, and page_pixel reads back with the
    // same row length.
    for (size_t y = 0; y < d.row_table.size(); ++y) {
        d.row_table[y] = static_cast<uint16_t>(y * ROW_BYTES);
    }
    d.set_video_segment(PAGE_ZERO_SEGMENT);
    d.wave_amplitude = demo::FULL_AMPLITUDE;
    return loaded;
}

// Puts a colour together from the four bit planes, plane 0 giving the lowest bit; the leftmost
// pixel of a byte is bit 7. For x 161, y 100 the offset is 4000 + 20 and the bit is 6; if planes 0
// and 2 have it set, the colour is 5.
uint8_t page_pixel(const demo::Demo& d, int x, int y) {
    const auto offset = static_cast<uint16_t>(y * ROW_BYTES + x / 8);
    const int bit = 7 - x % 8;
    uint8_t colour = 0;
    for (int plane = 0; plane < 4; ++plane) {
        colour |= static_cast<uint8_t>(((d.machine.adapter.plane_byte(plane, offset) >> bit) & 1)
                                       << plane);
    }
    return colour;
}

// Draws two dotted vertical lines at the slot's edges, a mark on every second row, and a small
// cross of five pixels each way at the origin.
void draw_guides(Canvas& canvas, int origin_x, int origin_y) {
    for (int d = -BOX_HALF; d < BOX_HALF; d += 2) {
        canvas.set(origin_x + SLOT_LEFT, origin_y + d, GUIDE);
        canvas.set(origin_x + SLOT_RIGHT, origin_y + d, GUIDE);
    }
    for (int d = -2; d <= 2; ++d) {
        canvas.set(origin_x + d, origin_y, GUIDE);
        canvas.set(origin_x, origin_y + d, GUIDE);
    }
}

// Has the demo draw the glyph on the machine's page, then copies the square around the draw
// position to the canvas. All glyphs use the same page position, so the page is cleared first or
// the previous letter would show through.
void draw_glyph_box(demo::Demo& d, Canvas& canvas, int glyph, int tilt, int box_x, int box_y) {
    pc::graphics::set_active_page(d.machine, 0);
    pc::graphics::clear_screen(d.machine);
    d.draw_glyph(static_cast<int16_t>(glyph), DRAW_X, DRAW_Y, static_cast<int16_t>(tilt));
    // The guides go first so that the letter covers them.
    draw_guides(canvas, box_x + BOX_HALF, box_y + BOX_HALF);
    for (int dy = -BOX_HALF; dy < BOX_HALF; ++dy) {
        for (int dx = -BOX_HALF; dx < BOX_HALF; ++dx) {
            const uint8_t colour = page_pixel(d, DRAW_X + dx, DRAW_Y + dy);
            // Colour 0 is skipped, not copied, so the guides stay visible wherever the letter
            // leaves the background.
            if (colour != 0) canvas.set(box_x + BOX_HALF + dx, box_y + BOX_HALF + dy, colour);
        }
    }
}

std::string cell_label(int glyph) {
    std::string label = std::to_string(glyph) + " ";
    const std::string name = checks::glyph_name(glyph);
    if (glyph == 0) return label + "SPACE";
    // A name starting with # is replaced by the glyph's text byte in hexadecimal, 0x9C becoming
    // "9CH", or by "(NONE)" where it has no byte.
    if (name.front() != '#') return label + name;
    const auto byte = checks::glyph_text_byte(glyph);
    if (!byte) return label + "(NONE)";
    constexpr char HEX[] = "0123456789ABCDEF";
    return label + HEX[*byte >> 4] + HEX[*byte & 15] + "H";
}

std::string upper_case(std::string text) {
    for (char& c : text) {
        // Only ASCII letters change; other bytes of the title pass through as they are.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

}  // namespace

// Gives a box's top left corner, below the label strip. Glyph 10 is in column 2, row 1: two cell
// widths with gaps from the left margin, and one cell height with gap below the title. The drawing
// code takes its positions from here, so the two cannot drift apart.
SheetBox sheet_box(int glyph, bool tilted) {
    const int cell_x = MARGIN + (glyph % COLUMNS) * (CELL_WIDTH + CELL_GAP);
    const int cell_y = MARGIN + TITLE_HEIGHT + (glyph / COLUMNS) * (CELL_HEIGHT + CELL_GAP);
    return {cell_x + (tilted ? BOX + BOX_GAP : 0), cell_y + LABEL_HEIGHT};
}

SheetPicture draw_font_sheet(std::span<const uint8_t> font_file, const SheetOptions& options) {
    // One loaded demo serves the whole sheet, as loading writes and reads files.
    const std::unique_ptr<demo::Demo> d = load_into_demo(font_file);
    const int width = 2 * MARGIN + COLUMNS * CELL_WIDTH + (COLUMNS - 1) * CELL_GAP;
    const int height = 2 * MARGIN + TITLE_HEIGHT + ROWS * CELL_HEIGHT + (ROWS - 1) * CELL_GAP;
    Canvas canvas(width, height);
    const std::string title =
        upper_case("ZEP FONT SHEET: " + options.title + " - LEFT UPRIGHT, RIGHT AT TILT " +
                   std::to_string(options.tilt));
    draw_label(title, MARGIN, MARGIN, [&](int x, int y) { canvas.set(x, y, TITLE); });
    for (int glyph = 0; glyph < formats::FONT_GLYPHS; ++glyph) {
        const SheetBox upright = sheet_box(glyph, false);
        const SheetBox tilted = sheet_box(glyph, true);
        const int label_y = upright.y - LABEL_HEIGHT;
        draw_label(cell_label(glyph), upright.x + 1, label_y + 1,
                   [&](int x, int y) { canvas.set(x, y, LABEL); });
        // This line lies on the last row of the label strip, just above the boxes, and spans both
        // of them.
        for (int x = upright.x; x < upright.x + CELL_WIDTH; ++x) {
            canvas.set(x, upright.y - 1, CELL_FRAME);
        }
        draw_glyph_box(*d, canvas, glyph, 0, upright.x, upright.y);
        draw_glyph_box(*d, canvas, glyph, options.tilt, tilted.x, tilted.y);
        for (int y = upright.y; y < upright.y + BOX; ++y)
            canvas.set(upright.x + BOX, y, CELL_FRAME);
    }
    return canvas.take();
}

files::Bytes font_sheet_png(std::span<const uint8_t> font_file, const SheetOptions& options) {
    // A scale of 0 or less becomes 1, and 20 becomes 8, so the divisions below never divide by
    // zero.
    const int scale = std::clamp(options.scale, 1, SCALE_LIMIT);
    const SheetPicture sheet = draw_font_sheet(font_file, options);
    std::vector<uint8_t> scaled(static_cast<size_t>(sheet.width * scale * sheet.height * scale));
    const int scaled_width = sheet.width * scale;
    for (int y = 0; y < sheet.height * scale; ++y) {
        for (int x = 0; x < scaled_width; ++x) {
            // Each sheet pixel becomes a square of equal pixels: at scale 3, columns 0 to 2 all
            // come from column 0. Palette indices are copied, never blended, since a value between
            // two indices would be an unrelated colour.
            scaled[static_cast<size_t>(y * scaled_width + x)] =
                sheet.pixels[static_cast<size_t>((y / scale) * sheet.width + x / scale)];
        }
    }
    return encode_indexed_png(scaled_width, sheet.height * scale, scaled);
}

}  // namespace tools
