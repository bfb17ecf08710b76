// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// What each frame of an animated GIF of the demo sends, as zeptool's GIFs
// (record/gif_writer, whose bytes giflib writes) and the web page's
// (picture/gif_bytes: the page has no giflib) both have it: each kept frame
// held back until the next tells how long it stays, in the GIF's hundredths
// of a second so that the delays add up to the length; only the rectangle
// that changed (all of the first frame, one pixel when nothing changed),
// enlarged to the GIF's size, with its unchanged pixels sent as a colour
// that none of its changed pixels has, marked transparent, where there is
// such a colour: long runs of one code, about a third fewer bytes. Each
// frame is drawn over the one before.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "pc/screen_picture.hpp"
#include "picture/frame_map.hpp"
#include "picture/picture_scale.hpp"

namespace picture {

inline constexpr int GIF_PALETTE_SIZE = 16;
inline constexpr int GIF_BITS_PER_PIXEL = 4;  // the fewest for 16 colours
inline constexpr int GIF_NO_TRANSPARENCY = -1;
inline constexpr int GIF_MAX_DELAY = 0xFFFF;
// A GIF keeps every second frame of the demo unless told otherwise: 35.04
// frames a second.
inline constexpr int64_t GIF_DEFAULT_FRAME_STEP = 2;

struct GifFrame {
    std::shared_ptr<const pc::Picture> now;
    std::shared_ptr<const pc::Picture> before;  // none for the first frame
    int delay_centiseconds = 0;
};

// One frame as the GIF has it: its rectangle of the GIF's screen, its colour
// indices (width x height, rows top first), how long it stays and its
// transparent colour (GIF_NO_TRANSPARENCY for none).
struct GifFrameImage {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int delay_centiseconds = 0;
    int transparent = GIF_NO_TRANSPARENCY;
    std::vector<uint8_t> pixels;
};

GifFrameImage gif_frame_image(const FrameMap& map, const GifFrame& frame);

// Hundredths of a second from the start to the start of source frame
// `frame`, rounded.
int64_t gif_centiseconds_at(int64_t frame);

// The screen descriptor's pixel shape for the picture enlarged by `scale`:
// (w / h) * 64 - 15, or 0 (none said) where it does not fit a byte.
uint8_t gif_aspect_byte(Scale scale);

// The kept frames in order, each handed on (to be encoded) once the next one
// or the end says how long it stays.
class GifSequence {
  public:
    using Put = std::function<void(GifFrame)>;
    explicit GifSequence(Put put) : put_(std::move(put)) {}
    // Takes source frame `index`, a kept one.
    void add(const pc::Picture& picture, int64_t index);
    // The recording ended before source frame `end`.
    void finish(int64_t end);

  private:
    void put_pending(int64_t until);

    Put put_;
    int64_t pending_index_ = -1;
    std::shared_ptr<const pc::Picture> pending_;
    std::shared_ptr<const pc::Picture> previous_;
};

}  // namespace picture
