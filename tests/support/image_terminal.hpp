// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// A terminal that shows images, as far as zep's picture outputs use one:
// it reads what the sixel, kitty and iTerm2 outputs send (cursor moves,
// clearing, the images and their edits, each protocol as the terminal
// reads it: sixel bands, repeats and colour registers; kitty's chunks,
// zlib and frame edits; iTerm2's base64 PNG) and keeps what the screen
// would then hold, each pixel as one of the 16 colours. A stream of
// updates and a fresh image of the same frame should leave two of them
// equal. Anything it cannot read is a fault, named in one line.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/terminal_layout.hpp"

namespace testing_support {

// An image's pixels as colour indices (0 .. 15), LEFT where the image
// leaves the screen as it was.
struct IndexImage {
    static constexpr int8_t LEFT = -1;
    int width = 0;
    int height = 0;
    std::vector<int8_t> pixels;
    std::string fault;  // empty when the image was read
};

// The nearest of the 16 colours to 0xRRGGBB.
int8_t nearest_index(uint32_t rgb);

// A PNG's pixels as the 16 colours: exactly (a fault where a pixel is none
// of them), or the nearest of them.
IndexImage read_png_colours(std::string_view png, bool nearest);

// A sixel image's colour registers as 0xRRGGBB, NO_COLOUR until set.
struct SixelRegisters {
    static constexpr uint32_t NO_COLOUR = 0xFF000000;
    std::vector<uint32_t> colours = std::vector<uint32_t>(256, NO_COLOUR);
};

// Reads one sixel image, from ESC P to ESC \, setting `registers` as it
// defines them. Pixels the image fills but draws nothing on take register
// 0 (background select 0 or 2), or are LEFT (1).
IndexImage read_sixel(std::string_view image, SixelRegisters& registers);

class ImageTerminal {
  public:
    static constexpr int8_t BACKGROUND = -1;  // nothing drawn since the screen was cleared

    ImageTerminal(int columns, int rows, terminal::CellSize cell);

    // The terminal keeps its colour registers from one sixel image to the
    // next (mode 1070 reset; the stream can set it too).
    void set_shared_registers(bool shared) { shared_registers_ = shared; }
    // Reads a sixel image's pixels in place of read_sixel (e.g. by another
    // program); given the image's bytes and its number in the stream.
    using SixelReader = std::function<IndexImage(std::string_view image, size_t number)>;
    void set_sixel_reader(SixelReader reader) { sixel_reader_ = std::move(reader); }

    void feed(std::string_view bytes);

    // The first thing it could not read or that no terminal would show
    // (an image beyond the screen), or empty.
    const std::string& fault() const { return fault_; }

    // The screen's pixels as sixel left them, row by row (none before the
    // first sixel image: a screen of kitty's or iTerm2's needs none).
    const std::vector<int8_t>& pixels() const { return pixels_; }
    size_t sixel_images() const { return sixel_images_; }
    // The bytes of each sixel image read, when kept.
    void keep_sixel_images(bool keep) { keep_sixel_images_ = keep; }
    const std::vector<std::string>& kept_sixel_images() const { return kept_; }

    // A kitty or iTerm2 image and the cells it is shown over.
    struct PlacedImage {
        int row = 0;
        int column = 0;
        int columns = 0;
        int rows = 0;
        IndexImage image;
        bool operator==(const PlacedImage& other) const {
            return row == other.row && column == other.column && columns == other.columns &&
                   rows == other.rows && image.width == other.image.width &&
                   image.height == other.image.height && image.pixels == other.image.pixels;
        }
    };
    const std::optional<PlacedImage>& image() const { return image_; }

    // Where this screen first differs from `other` (a sixel pixel, or the
    // kitty or iTerm2 image), in a few words, or empty.
    std::string difference(const ImageTerminal& other) const;

  private:
    void fail(std::string what);
    void csi(std::string_view parameters, char final_byte);
    void sixel(std::string_view image);
    void kitty(std::string_view command);
    void run_kitty(std::string_view keys, const std::string& payload);
    void iterm(std::string_view command);

    int columns_;
    int rows_;
    terminal::CellSize cell_;
    int row_ = 0;
    int column_ = 0;
    std::vector<int8_t> pixels_;
    bool shared_registers_ = false;
    SixelRegisters registers_;
    SixelReader sixel_reader_;
    size_t sixel_images_ = 0;
    bool keep_sixel_images_ = false;
    std::vector<std::string> kept_;
    std::optional<PlacedImage> image_;
    // A kitty command sent in chunks: the first chunk's keys, the payload so far.
    std::string kitty_keys_;
    std::string kitty_payload_;
    bool kitty_open_ = false;
    // The open command's keys less m, and whether it is a frame edit
    // (a=f), whose every chunk carries them.
    std::map<std::string, std::string> kitty_first_;
    bool kitty_edit_ = false;
    bool kitty_image_shown_ = false;  // image_ is kitty's
    std::string fault_;
};

}  // namespace testing_support
