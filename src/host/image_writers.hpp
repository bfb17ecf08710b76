// Writers for pictures and recordings of the demo: single PNG pictures, PNG
// sequences, animated GIFs, YUV4MPEG2 video and raw colour indices.
//
// Everything written to a named file appears under that name only once it is
// complete: it is written under a temporary name in the same directory and
// renamed at the end, so a full disk or a killed run never leaves a
// half-written picture or video behind. Failures are reported as WriteError
// with one line naming the file and the reason.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "pc/picture.hpp"

namespace host {

// Mode 0Dh fills a 4:3 screen with 320x200 pixels: each pixel is 5 units
// wide and 6 units tall.
inline constexpr int PIXEL_ASPECT_WIDTH = 5;
inline constexpr int PIXEL_ASPECT_HEIGHT = 6;

struct WriteError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Whole-number enlargement of the 320x200 picture, per axis.
struct Scale {
    int x = 1;
    int y = 1;
    bool operator==(const Scale&) const = default;
};
// "N" or "XxY" (also "X*Y" and "X×Y"), each factor 1 to 16. Throws
// std::invalid_argument naming the text.
Scale parse_scale(std::string_view text);

// A file that shows up under its final name only when commit() succeeds;
// destroyed uncommitted, it leaves nothing behind.
class AtomicFile {
  public:
    explicit AtomicFile(std::filesystem::path path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    std::FILE* stream() const { return stream_; }
    const std::filesystem::path& path() const { return path_; }
    void write(std::span<const uint8_t> bytes);
    // Throws WriteError when an earlier write went wrong.
    void check() const;
    void commit();

  private:
    std::filesystem::path path_;
    std::string temp_path_;
    std::FILE* stream_ = nullptr;
};

// A 4-bit paletted PNG of the picture in the default palette, enlarged by
// `scale`, with the shape of its pixels on a 4:3 screen stored in pHYs.
void write_png(std::FILE* stream, const pc::Picture& picture, Scale scale = {});
void save_png(const std::filesystem::path& path, const pc::Picture& picture, Scale scale = {});
// Saves as `dir`/`prefix`NNNN.png with the first number from 1 whose file
// does not exist yet; never replaces a file. Returns the path written.
std::filesystem::path save_numbered_png(const std::filesystem::path& dir, std::string_view prefix,
                                        const pc::Picture& picture);

// "frame%04d.png": the text before and after one %d conversion (with an
// optional 0 flag and width; %% stands for a percent sign). Nullopt when the
// name has no conversion; std::invalid_argument when it has other ones.
struct NumberPattern {
    std::string before;
    std::string after;
    int width = 0;
    bool zero_pad = false;
    std::string format(int number) const;
};
std::optional<NumberPattern> parse_number_pattern(std::string_view name);

// Receives the frames of a recording one by one.
class FrameWriter {
  public:
    virtual ~FrameWriter() = default;
    virtual void add_frame(const pc::Picture& picture) = 0;
    // Completes the output. A writer destroyed before finish() leaves no
    // file of its own under the final name.
    virtual void finish() = 0;
};

struct RecordFormat {
    std::optional<Scale> scale;  // PNG and GIF; the GIF's default is 640x480
    std::optional<double> fps;   // GIF only; default every second frame
};

// The output named `out`: "-" (YUV4MPEG2 on standard output), *.y4m, *.gif,
// *.raw, or a PNG sequence "name%04d.png". Throws std::invalid_argument for
// names and options that do not fit, WriteError when the file cannot be made.
std::unique_ptr<FrameWriter> open_frame_writer(const std::string& out, const RecordFormat& format);

// The frames of 70.086 Hz video kept at `fps`, and the delay of each kept
// frame in hundredths of a second so that the delays add up to the length of
// the recording.
class GifTiming {
  public:
    // Every second frame: 35.04 frames a second.
    GifTiming();
    // Throws std::invalid_argument unless 0 < fps <= 70.086.
    explicit GifTiming(double fps);
    bool keeps(int64_t frame) const;
    // Hundredths of a second from the start to the start of `frame`, rounded.
    static int64_t centiseconds_at(int64_t frame);

  private:
    // Kept frames that start before source frame `frame`.
    int64_t kept_index(int64_t frame) const;
    int64_t numerator_;
    int64_t denominator_;
};

// A progress bar on standard error while it is a terminal; silent otherwise.
class ProgressBar {
  public:
    ProgressBar(std::string_view label, int total);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void update(int done);
    // Removes the bar from the screen before other text goes to the terminal.
    void clear();
    // The terminal's text line was left unfinished (no newline at its end):
    // the bar then starts on the next line instead of overwriting it.
    void note_text(std::string_view text);
    // The noted text's last line is still unfinished.
    bool line_open() const { return line_open_; }
    bool enabled() const { return enabled_; }

  private:
    std::string label_;
    int total_;
    bool enabled_;
    bool shown_ = false;
    bool line_open_ = false;
    int last_permille_ = -1;
};

}  // namespace host
