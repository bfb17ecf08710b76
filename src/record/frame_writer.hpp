// Receives the frames of a recording one by one. Every writer that names a
// regular file writes it atomically (it appears under its name only when
// finish() succeeds); failures are errors::OutputError naming the file.
#pragma once

#include "pc/picture.hpp"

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
