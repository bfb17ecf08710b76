// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "record/raw_writer.hpp"

#include "record/output_stream.hpp"

namespace record {

namespace {

// The picture's bytes go out unconverted and with no header, so a frame's offset is its number
// times the frame size. Without finish() a regular file is never committed.
class RawWriter final : public FrameWriter {
  public:
    explicit RawWriter(const std::filesystem::path& path) : out_(path) {}
    void add_frame(const pc::Picture& picture) override { out_.write(picture); }
    void finish() override { out_.finish(); }

  private:
    OutputStream out_;
};

}  // namespace

std::unique_ptr<FrameWriter> open_raw_writer(const std::filesystem::path& path) {
    return std::make_unique<RawWriter>(path);
}

}  // namespace record
