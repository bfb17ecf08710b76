// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Receives the frames of a recording one by one. Every writer that names
// regular files writes them atomically (they appear under their names only
// when finish() succeeds; a PNG sequence written in place is the one
// exception the user asks for); failures are errors::OutputError naming the
// file.
#pragma once

#include "pc/screen_picture.hpp"

namespace record {

class FrameWriter {
  public:
    virtual ~FrameWriter() = default;
    virtual void add_frame(const pc::Picture& picture) = 0;
    // Completes the output. A writer destroyed before finish() leaves no
    // file of its own under the final name.
    virtual void finish() = 0;
};

}  // namespace record
