// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// What one frame of an animated GIF sends, worked out from the picture and
// the one before it: only the rectangle that changed (all of the first
// frame, one pixel when nothing changed), enlarged to the GIF's size, with
// its unchanged pixels sent as a colour that none of its changed pixels
// has, marked transparent, where there is such a colour: long runs of one
// code, about a third fewer bytes. The frame is drawn over the one before.
#pragma once

#include <memory>

#include "pc/picture.hpp"
#include "picture/frame_map.hpp"
#include "record/gif_image.hpp"

namespace record {

struct GifFrame {
    std::shared_ptr<const pc::Picture> now;
    std::shared_ptr<const pc::Picture> before;  // none for the first frame
    int delay_centiseconds = 0;
};

GifImage gif_frame_image(const picture::FrameMap& map, const GifFrame& frame);

}  // namespace record
