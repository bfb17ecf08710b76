// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The picture in the kitty graphics protocol (kitty, WezTerm, Ghostty,
// Konsole): one image of the picture, RGB compressed with zlib where that
// pays, sent at 320 x 200 and placed by the terminal over a 4:3 rectangle
// of cells. kitty enlarges images nearest-neighbour, so the picture stays
// sharp at a quarter of the pixels that twice the size would take to
// convert, compress and send, and for the terminal to take in. After the first
// frame only the rectangles that changed are sent, as edits of the image's
// data, which the terminal shows in place; or the whole image again where
// that takes fewer bytes.
//
// A command's payload goes in chunks of at most 4096 bytes. Every chunk of
// an edit carries the edit's keys again: kitty 0.26 reads a follow-on chunk
// that carries only `m` as an edit of its own, at the image's origin.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "terminal/picture_output.hpp"

namespace terminal {

class KittyEncoder final : public PictureOutput {
  public:
    // The image's number in the terminal (zep's own, so that the farewell
    // deletes only it).
    static constexpr int IMAGE_ID = 7002;
    // The most base64 bytes one command carries.
    static constexpr size_t CHUNK_BYTES = 4096;

    KittyEncoder();
    ~KittyEncoder() override;
    KittyEncoder(const KittyEncoder&) = delete;
    KittyEncoder& operator=(const KittyEncoder&) = delete;

    void fit(int columns, int rows, CellSize cell) override;
    void invalidate() override { repaint_ = true; }
    void render(const pc::Picture& picture, std::string& out) override;
    std::string farewell() const override;
    std::string stats() const override;

    const CellRect& cells() const { return cells_; }

  private:
    // Source rows [top, bottom) and columns [left, right).
    struct Rect {
        int left;
        int top;
        int right;
        int bottom;
    };
    class Deflater;
    void send(const pc::Picture& picture, const Rect& rect, bool whole, std::string& out);

    std::unique_ptr<Deflater> deflater_;
    CellRect cells_;
    pc::Picture previous_{};
    bool repaint_ = true;
    // The bytes the whole image took when it was last sent: edits that
    // would take more are replaced by the whole image.
    size_t whole_bytes_ = 0;
    std::vector<uint8_t> rgb_;
    std::vector<uint8_t> compressed_;
    std::string payload_;
    std::string keys_;
    std::string edits_;
    std::vector<Rect> rects_;
};

}  // namespace terminal
