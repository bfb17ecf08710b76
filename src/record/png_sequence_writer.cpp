#include "record/png_sequence_writer.hpp"

#include <utility>

#include "png/picture_png.hpp"

namespace record {

namespace {

class PngSequenceWriter final : public FrameWriter {
  public:
    PngSequenceWriter(std::filesystem::path directory, NumberPattern pattern, picture::Scale scale)
        : directory_(std::move(directory)), pattern_(std::move(pattern)), scale_(scale) {}
    void add_frame(const pc::Picture& picture) override {
        // Each picture appears whole under its name; waiting for the disk
        // after every one would cost more than encoding it.
        png::save_picture_png(directory_ / pattern_.format(next_++), picture, scale_,
                              files::Durability::Unsynced);
    }
    void finish() override {}

  private:
    std::filesystem::path directory_;
    NumberPattern pattern_;
    picture::Scale scale_;
    int next_ = 0;
};

}  // namespace

std::unique_ptr<FrameWriter> open_png_sequence_writer(std::filesystem::path directory,
                                                      NumberPattern pattern, picture::Scale scale) {
    return std::make_unique<PngSequenceWriter>(std::move(directory), std::move(pattern), scale);
}

}  // namespace record
