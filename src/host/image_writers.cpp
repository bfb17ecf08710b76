/*
 * Encodes pictures of 16 palette colours as PNG, GIF, Y4M or raw bytes. open_frame_writer chooses
 * a FrameWriter from the output name and checks the options against it; the caller then passes
 * frames to add_frame and ends with finish. Named output goes through AtomicFile, which fills a
 * temporary file and renames it over the target in commit, so a video or GIF dropped before finish
 * leaves the target as it was. A PNG sequence commits each picture as it arrives, and
 * save_numbered_png claims its final name directly instead. Failed writes are thrown as
 * WriteError, bad options as std::invalid_argument.
 */
#include "host/image_writers.hpp"

#include <fcntl.h>
#include <gif_lib.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <numeric>
#include <vector>

#include "pc/timing.hpp"

namespace host {

namespace {

namespace fs = std::filesystem;

constexpr int MAX_SCALE = 16;
constexpr int PALETTE_SIZE = 16;
constexpr int BITS_PER_PIXEL = 4;  // 16 colours
// The GIF's default size: 4:3 with square pixels, columns doubled and rows
// repeated two or three times.
constexpr int GIF_DEFAULT_WIDTH = 640;
constexpr int GIF_DEFAULT_HEIGHT = 480;

std::string describe_errno(int error) {
    return std::strerror(error);
}

// --- PNG -------------------------------------------------------------------

struct PngJob {
    // The stream and the rows are borrowed from write_png and must stay valid until encode_png
    // returns.
    std::FILE* stream;
    png_uint_32 width;
    png_uint_32 height;
    png_uint_32 phys_x;  // pixels per unit across
    png_uint_32 phys_y;  // pixels per unit down
    const std::vector<png_bytep>* rows;
    // A fixed buffer, so nothing is allocated just before the longjmp; longer messages are cut to
    // 199 characters.
    char message[200];
};

// libpng requires that an error handler does not return. The message is saved first, then control
// jumps to the setjmp in encode_png, which cleans up and returns false.
void png_fail(png_structp png, png_const_charp message) {
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    std::snprintf(job->message, sizeof job->message, "%s", message);
    png_longjmp(png, 1);
}

// Discards libpng's warnings, which its default handler would print on standard error.
void png_quiet(png_structp, png_const_charp) {}

// libpng reports failures by longjmp; nothing in this function has a
// destructor, so jumping out of the library back to here is safe.
bool encode_png(PngJob& job) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, png_fail, png_quiet);
    if (png == nullptr) {
        std::snprintf(job.message, sizeof job.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // setjmp returns 0 on the first pass. A later libpng failure returns here with a nonzero
    // value, so one branch frees both structures for either kind of failure. It must stand before
    // the first call that can fail through png_fail.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, job.stream);
    png_set_IHDR(png, info, job.width, job.height, BITS_PER_PIXEL, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[PALETTE_SIZE];
    for (int i = 0; i < PALETTE_SIZE; ++i) {
        palette[i] = {pc::DEFAULT_PALETTE[i].r, pc::DEFAULT_PALETTE[i].g, pc::DEFAULT_PALETTE[i].b};
    }
    png_set_PLTE(png, info, palette, PALETTE_SIZE);
    // With an unknown unit the two numbers state only the shape of a pixel, not a physical size.
    png_set_pHYs(png, info, job.phys_x, job.phys_y, PNG_RESOLUTION_UNKNOWN);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(job.rows->data()));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// --- Output streams ----------------------------------------------------------

// A named file written atomically, or standard output.
class Output {
  public:
    explicit Output(const fs::path& path) : file_(std::in_place, path) {}
    Output() = default;  // standard output

    // Code that needs a FILE gets the temporary file or standard output; the stream stays owned by
    // its source and must not be closed by the caller.
    std::FILE* stream() const { return file_ ? file_->stream() : stdout; }
    void write(std::span<const uint8_t> bytes) {
        if (file_) {
            file_->write(bytes);
            return;
        }
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
            fail();
        }
    }
    void write(std::string_view text) {
        write(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    }
    // Ends the output. A named file appears under its own name only now; standard output is
    // flushed, so that errors in bytes still buffered are reported, and is left open.
    void finish() {
        if (file_) {
            file_->commit();
        } else if (std::fflush(stdout) != 0) {
            fail();
        }
    }

  private:
    [[noreturn]] static void fail() {
        throw WriteError("cannot write to standard output: " + describe_errno(errno));
    }
    // Empty means standard output.
    std::optional<AtomicFile> file_;
};

// --- RAW ----------------------------------------------------------------------

class RawWriter final : public FrameWriter {
  public:
    explicit RawWriter(const fs::path& path) : out_(path) {}
    // The picture's bytes go out as they are, one palette index a pixel, with no header between
    // frames.
    void add_frame(const pc::Picture& picture) override { out_.write(picture); }
    void finish() override { out_.finish(); }

  private:
    Output out_;
};

// --- YUV4MPEG2 ------------------------------------------------------------------

// Studio-range BT.601 (what a Y4M reader assumes), with 4:2:0 chroma taken
// as the mean of each 2x2 block, centred as in JPEG.
class Y4mWriter final : public FrameWriter {
  public:
    explicit Y4mWriter(std::optional<fs::path> path) : out_(path ? Output(*path) : Output()) {
        // A picture has only these 16 colours, so the conversion is done once for each and
        // add_frame just looks it up. White (255, 255, 255) gives luma 16 + 219 = 235 and black
        // gives 16; for any grey the chroma terms cancel and leave 64 * 128 = 8192.
        for (int i = 0; i < PALETTE_SIZE; ++i) {
            const double r = pc::DEFAULT_PALETTE[i].r;
            const double g = pc::DEFAULT_PALETTE[i].g;
            const double b = pc::DEFAULT_PALETTE[i].b;
            luma_[i] = static_cast<uint8_t>(
                std::lround(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255));
            // Chroma kept in 1/64 so that the mean of four is rounded once.
            cb64_[i] = static_cast<int>(
                std::lround(64 * (128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255)));
            cr64_[i] = static_cast<int>(
                std::lround(64 * (128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255)));
        }
        // One buffer serves every frame. The marker at its start is written here once, and
        // add_frame overwrites only the three planes behind it.
        frame_.resize(FRAME_HEADER.size() + pc::SCREEN_PIXELS + 2 * CHROMA_PIXELS);
        std::copy(FRAME_HEADER.begin(), FRAME_HEADER.end(), frame_.begin());
    }

    void add_frame(const pc::Picture& picture) override {
        // The stream header goes out with the first frame. finish writes it when no frame came, so
        // even an empty recording has one.
        if (!header_written_) {
            out_.write(stream_header());
            header_written_ = true;
        }
        uint8_t* y_plane = frame_.data() + FRAME_HEADER.size();
        uint8_t* u_plane = y_plane + pc::SCREEN_PIXELS;
        uint8_t* v_plane = u_plane + CHROMA_PIXELS;
        // Picture bytes index the 16-entry tables directly, so each must be from 0 to 15.
        for (int i = 0; i < pc::SCREEN_PIXELS; ++i) y_plane[i] = luma_[picture[i]];
        for (int cy = 0; cy < CHROMA_HEIGHT; ++cy) {
            for (int cx = 0; cx < CHROMA_WIDTH; ++cx) {
                // Index of the upper left pixel of the 2x2 block. In rows of 320 pixels, cx = 1
                // and cy = 1 give top 642 and bottom 962.
                const int top = 2 * cy * pc::SCREEN_WIDTH + 2 * cx;
                const int bottom = top + pc::SCREEN_WIDTH;
                const uint8_t p[4] = {picture[top], picture[top + 1], picture[bottom],
                                      picture[bottom + 1]};
                const int cb = cb64_[p[0]] + cb64_[p[1]] + cb64_[p[2]] + cb64_[p[3]];
                const int cr = cr64_[p[0]] + cr64_[p[1]] + cr64_[p[2]] + cr64_[p[3]];
                // The sum holds four values in 1/64, which is 256 times their mean; adding 128
                // rounds to the nearest. Four greys give 4 * 8192 = 32768, and (32768 + 128) / 256
                // = 128.
                u_plane[cy * CHROMA_WIDTH + cx] = static_cast<uint8_t>((cb + 128) / 256);
                v_plane[cy * CHROMA_WIDTH + cx] = static_cast<uint8_t>((cr + 128) / 256);
            }
        }
        out_.write(frame_);
    }

    void finish() override {
        if (!header_written_) out_.write(stream_header());
        out_.finish();
    }

  private:
    static constexpr std::string_view FRAME_HEADER = "FRAME\n";
    static constexpr int CHROMA_WIDTH = pc::SCREEN_WIDTH / 2;
    static constexpr int CHROMA_HEIGHT = pc::SCREEN_HEIGHT / 2;
    static constexpr int CHROMA_PIXELS = CHROMA_WIDTH * CHROMA_HEIGHT;

    // The frame rate is given as a fraction, so it is exact. Ip marks progressive frames, A gives
    // the shape of a pixel, and C420jpeg says that chroma samples sit in the centre of their 2x2
    // blocks, as add_frame computes them.
    static std::string stream_header() {
        return "YUV4MPEG2 W" + std::to_string(pc::SCREEN_WIDTH) + " H" +
               std::to_string(pc::SCREEN_HEIGHT) + " F" + std::to_string(pc::FRAME_RATE_NUMERATOR) +
               ":" + std::to_string(pc::FRAME_RATE_DENOMINATOR) + " Ip A" +
               std::to_string(PIXEL_ASPECT_WIDTH) + ":" + std::to_string(PIXEL_ASPECT_HEIGHT) +
               " C420jpeg\n";
    }

    Output out_;
    bool header_written_ = false;
    std::array<uint8_t, PALETTE_SIZE> luma_{};
    std::array<int, PALETTE_SIZE> cb64_{};
    std::array<int, PALETTE_SIZE> cr64_{};
    std::vector<uint8_t> frame_;
};

// --- PNG sequence ----------------------------------------------------------------

class PngSequenceWriter final : public FrameWriter {
  public:
    PngSequenceWriter(fs::path directory, NumberPattern pattern, Scale scale)
        : directory_(std::move(directory)), pattern_(std::move(pattern)), scale_(scale) {}
    // Each picture is a complete file once this returns, numbered from 0, and the pictures already
    // saved stay if a later one fails. That leaves finish nothing to do.
    void add_frame(const pc::Picture& picture) override {
        save_png(directory_ / pattern_.format(next_++), picture, scale_);
    }
    void finish() override {}

  private:
    fs::path directory_;
    NumberPattern pattern_;
    Scale scale_;
    int next_ = 0;
};

// --- GIF -----------------------------------------------------------------------

int gif_output(GifFileType* gif, const GifByteType* bytes, int length) {
    auto* file = static_cast<AtomicFile*>(gif->UserData);
    return static_cast<int>(std::fwrite(bytes, 1, static_cast<size_t>(length), file->stream()));
}

// Each kept frame is held back until the next one (or the end) tells how
// long it stays; only the rectangle that changed since the frame before is
// stored, over the previous one.
class GifWriter final : public FrameWriter {
  public:
    GifWriter(const fs::path& path, std::optional<Scale> scale, GifTiming timing)
        : file_(path), timing_(timing) {
        if (scale) {
            width_ = pc::SCREEN_WIDTH * scale->x;
            height_ = pc::SCREEN_HEIGHT * scale->y;
        } else {
            width_ = GIF_DEFAULT_WIDTH;
            height_ = GIF_DEFAULT_HEIGHT;
        }
        source_x_.resize(static_cast<size_t>(width_));
        source_y_.resize(static_cast<size_t>(height_));
        // Nearest-pixel maps, built once. At 640x480 from 320x200, output columns 4 and 5 show
        // source column 2, and output rows 0 to 2 show source row 0, rows 3 and 4 source row 1.
        // The values never fall, which first_out and last_out rely on.
        for (int x = 0; x < width_; ++x) source_x_[x] = x * pc::SCREEN_WIDTH / width_;
        for (int y = 0; y < height_; ++y) source_y_[y] = y * pc::SCREEN_HEIGHT / height_;
        row_.resize(static_cast<size_t>(width_));

        int error = 0;
        // giflib keeps the address of file_, so this object must stay where it is while the
        // encoder is open.
        gif_ = EGifOpen(&file_, gif_output, &error);
        if (gif_ == nullptr) fail(error);
        // Selects GIF89a, the version that has the extension blocks for looping and frame delays.
        EGifSetGifVersion(gif_, true);
        // Must be set before the screen descriptor is written, since the byte is part of it. The
        // default size already has square pixels and needs none.
        if (scale) gif_->AspectByte = aspect_byte(*scale);
        std::array<GifColorType, PALETTE_SIZE> colours{};
        for (int i = 0; i < PALETTE_SIZE; ++i) {
            colours[i] = {pc::DEFAULT_PALETTE[i].r, pc::DEFAULT_PALETTE[i].g,
                          pc::DEFAULT_PALETTE[i].b};
        }
        ColorMapObject* map = GifMakeMapObject(PALETTE_SIZE, colours.data());
        const int put = EGifPutScreenDesc(gif_, width_, height_, BITS_PER_PIXEL, 0, map);
        GifFreeMapObject(map);
        if (put == GIF_ERROR) fail(gif_->Error);
        // The loop block belongs right after the screen descriptor and its colours, ahead of the
        // first image.
        put_loop_forever();
    }

    ~GifWriter() override {
        // The encoder is still open only when finish did not close it. Closing it may write to
        // file_, which as a member is destroyed after this body and then deletes the temporary
        // file.
        if (gif_ != nullptr) {
            int error = 0;
            EGifCloseFile(gif_, &error);
        }
    }

    void add_frame(const pc::Picture& picture) override {
        // Counts every frame, dropped ones too, because GifTiming works in source frames.
        const int64_t index = received_++;
        if (!timing_.keeps(index)) return;
        // The arrival of this kept frame fixes how long the held one stays, so the held one can
        // now be written.
        if (pending_index_ >= 0) put_pending(index);
        pending_ = picture;
        pending_index_ = index;
    }

    void finish() override {
        // The last kept frame lasts to the end of the recording, including any dropped frames
        // after it.
        if (pending_index_ >= 0) put_pending(received_);
        int error = 0;
        const int closed = EGifCloseFile(gif_, &error);
        // Cleared before the result is tested, so the destructor cannot close the encoder a second
        // time when fail throws.
        gif_ = nullptr;
        if (closed == GIF_ERROR) fail(error);
        // Only after the close, which writes the GIF's final byte.
        file_.commit();
    }

  private:
    // The pixel shape written into the screen descriptor: (w / h) * 64 - 15.
    static GifByteType aspect_byte(Scale scale) {
        // For pixels 5 wide and 6 tall, a scale of 1x1 gives 64 * 5 / 6 - 15 = 38.3, stored as 38,
        // and 5x6 gives 49, which means square. 16x1 comes out negative and is stored as 0, which
        // in a GIF means that no shape is given.
        const long value = std::lround(
            64.0 * PIXEL_ASPECT_WIDTH * scale.y / (double{PIXEL_ASPECT_HEIGHT} * scale.x) - 15);
        return value >= 1 && value <= 255 ? static_cast<GifByteType>(value) : 0;
    }

    void put_loop_forever() {
        static constexpr char NETSCAPE[] = "NETSCAPE2.0";
        static constexpr GifByteType LOOP_FOREVER[3] = {1, 0, 0};  // sub-block 1, count 0
        // 11 is the length of the name without its NUL; the format fixes that block at 11 bytes.
        if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
            EGifPutExtensionBlock(gif_, 11, NETSCAPE) == GIF_ERROR ||
            EGifPutExtensionBlock(gif_, 3, LOOP_FOREVER) == GIF_ERROR ||
            EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
            fail(gif_->Error);
        }
    }

    // Writes the held frame, which lasts until source frame `until`.
    void put_pending(int64_t until) {
        // The difference of two rounded times, not a rounded duration, so rounding errors do not
        // add up over a long recording. With 25175000 dots a second and 359200 dots a frame,
        // source frames 2, 4, 6 and 8 start at 3, 6, 9 and 11, which gives delays of 3, 3 and 2.
        const int64_t delay =
            GifTiming::centiseconds_at(until) - GifTiming::centiseconds_at(pending_index_);
        GraphicsControlBlock control{};
        // The picture must stay on screen, because the next image covers only the rectangle that
        // changed.
        control.DisposalMode = DISPOSE_DO_NOT;
        control.UserInputFlag = false;
        // The delay field in the file is 16 bits wide, so a longer stay is cut to 65535.
        control.DelayTime = static_cast<int>(std::min<int64_t>(delay, 0xFFFF));
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        // A graphics control block applies to the image that follows it, so it has to be written
        // before the image descriptor.
        if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_ERROR) {
            fail(gif_->Error);
        }

        // The changed rectangle in the source, then in the output.
        int sx0 = 0, sy0 = 0, sx1 = 0, sy1 = 0;  // inclusive
        // The first frame has nothing beneath it and is stored whole.
        if (!have_previous_) {
            sx1 = pc::SCREEN_WIDTH - 1;
            sy1 = pc::SCREEN_HEIGHT - 1;
        } else {
            // Starts with an inverted, empty rectangle that the first differing pixel replaces. If
            // no pixel differs, sx1 is still -1 after the loops.
            sx0 = pc::SCREEN_WIDTH;
            sy0 = pc::SCREEN_HEIGHT;
            sx1 = sy1 = -1;
            for (int y = 0; y < pc::SCREEN_HEIGHT; ++y) {
                for (int x = 0; x < pc::SCREEN_WIDTH; ++x) {
                    const int i = y * pc::SCREEN_WIDTH + x;
                    if (pending_[i] == previous_[i]) continue;
                    sx0 = std::min(sx0, x);
                    sx1 = std::max(sx1, x);
                    sy0 = std::min(sy0, y);
                    sy1 = std::max(sy1, y);
                }
            }
            // The single pixel gives the frame's delay an image to belong to.
            if (sx1 < 0) sx0 = sx1 = sy0 = sy1 = 0;  // unchanged: one pixel, as it was
        }
        // Widens the rectangle to every output pixel that shows one of its source pixels. At twice
        // the width, source columns 10 to 11 become output columns 20 to 23.
        const int left = first_out(source_x_, sx0);
        const int right = last_out(source_x_, sx1);
        const int top = first_out(source_y_, sy0);
        const int bottom = last_out(source_y_, sy1);
        const int w = right - left + 1;
        const int h = bottom - top + 1;
        if (EGifPutImageDesc(gif_, left, top, w, h, false, nullptr) == GIF_ERROR) {
            fail(gif_->Error);
        }
        for (int y = top; y <= bottom; ++y) {
            const uint8_t* source = pending_.data() + source_y_[y] * pc::SCREEN_WIDTH;
            // Picks the enlarged row straight from the source, so no full-size picture is kept in
            // memory.
            for (int x = 0; x < w; ++x) row_[x] = source[source_x_[left + x]];
            if (EGifPutLine(gif_, row_.data(), w) == GIF_ERROR) fail(gif_->Error);
        }
        file_.check();
        // Later frames are compared with what is on screen now, which is this whole picture even
        // though only part of it was written.
        previous_ = pending_;
        have_previous_ = true;
    }

    // Binary search for the first output position that shows `source`. The map must be sorted and
    // must contain the value, which holds while the output is at least as large as the source.
    static int first_out(const std::vector<int>& map, int source) {
        return static_cast<int>(std::lower_bound(map.begin(), map.end(), source) - map.begin());
    }
    // The last output position that shows `source`: one before the first position showing a
    // greater value.
    static int last_out(const std::vector<int>& map, int source) {
        return static_cast<int>(std::upper_bound(map.begin(), map.end(), source) - map.begin()) - 1;
    }

    [[noreturn]] void fail(int gif_error) {
        file_.check();  // a failed write says more than giflib's code
        const char* text = GifErrorString(gif_error);
        throw WriteError("cannot write " + file_.path().string() + ": " +
                         (text != nullptr ? text : "GIF encoder failed"));
    }

    AtomicFile file_;
    GifTiming timing_;
    GifFileType* gif_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::vector<int> source_x_;  // output column -> source column
    std::vector<int> source_y_;  // output row -> source row
    std::vector<GifPixelType> row_;
    int64_t received_ = 0;
    // -1 while no frame is held.
    int64_t pending_index_ = -1;
    pc::Picture pending_{};
    pc::Picture previous_{};
    bool have_previous_ = false;
};

std::string lower(std::string text) {
    // Going through unsigned char matters: std::tolower is undefined for negative values, which a
    // plain char above 127 can have.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

// --- Scale --------------------------------------------------------------------------

Scale parse_scale(std::string_view text) {
    const auto bad = [&] {
        return std::invalid_argument("scale '" + std::string(text) +
                                     "' is not N or XxY with whole factors from 1 to " +
                                     std::to_string(MAX_SCALE));
    };
    const auto factor = [&](std::string_view part) {
        int value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // Comparing `end` with the end of the part refuses trailing characters such as "2a".
        // from_chars takes no leading space or plus sign, and the lower limit refuses zero and
        // negative numbers.
        if (part.empty() || error != std::errc{} || end != part.data() + part.size() || value < 1 ||
            value > MAX_SCALE) {
            throw bad();
        }
        return value;
    };
    // The first separator in this list that occurs splits the text, and both sides must then be
    // valid factors: "2x3" gives 2 and 3, while "2x" fails on its empty second part. Separators
    // differ in length, hence separator.size().
    for (const std::string_view separator : {"x", "X", "*", "\xC3\x97"}) {
        const size_t at = text.find(separator);
        if (at != std::string_view::npos) {
            return {factor(text.substr(0, at)), factor(text.substr(at + separator.size()))};
        }
    }
    // No separator: one factor for both directions, so "4" means 4x4.
    const int both = factor(text);
    return {both, both};
}

// --- AtomicFile ---------------------------------------------------------------------

AtomicFile::AtomicFile(std::filesystem::path path) : path_(std::move(path)) {
    const fs::path directory = path_.has_parent_path() ? path_.parent_path() : fs::path(".");
    // The temporary file goes into the target's own directory because rename works only within one
    // file system. mkstemp replaces the six X in place, so afterwards `name` holds the real name:
    // for out/a.gif it is out/.a.gif. and six more characters.
    std::string name = (directory / ("." + path_.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(name.data());
    if (fd < 0) throw WriteError("cannot write " + path_.string() + ": " + describe_errno(errno));
    // mkstemp makes the file private; give it the permissions a new file gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    stream_ = ::fdopen(fd, "wb");
    if (stream_ == nullptr) {
        // Saved first, since close and unlink may change errno. The destructor does not run for a
        // constructor that throws, so the cleanup is done here.
        const int error = errno;
        ::close(fd);
        ::unlink(name.c_str());
        throw WriteError("cannot write " + path_.string() + ": " + describe_errno(error));
    }
    temp_path_ = std::move(name);
}

AtomicFile::~AtomicFile() {
    // A stream still open means that commit was not reached, so the unfinished file is removed and
    // the target is not touched.
    if (stream_ != nullptr) {
        std::fclose(stream_);
        ::unlink(temp_path_.c_str());
    }
}

// Success means only that the stream took the bytes. They may still sit in its buffer, and an
// error in writing those shows up in commit.
void AtomicFile::write(std::span<const uint8_t> bytes) {
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size()) {
        throw WriteError("cannot write " + path_.string() + ": " + describe_errno(errno));
    }
}

// For callers that let a library write to the stream: the error flag stays set, so one test covers
// all writes made so far.
void AtomicFile::check() const {
    if (std::ferror(stream_)) {
        throw WriteError("cannot write " + path_.string() + ": " + describe_errno(errno));
    }
}

void AtomicFile::commit() {
    check();
    std::FILE* stream = stream_;
    // From here on commit itself closes and removes the file, and the null pointer keeps the
    // destructor from doing it again.
    stream_ = nullptr;
    // fflush moves the buffered bytes to the system before fsync forces them to the disk. Both
    // come before the rename, so the target's name is not given to a file whose contents have yet
    // to be stored.
    const bool flushed = std::fflush(stream) == 0 && ::fsync(::fileno(stream)) == 0;
    // fclose may overwrite errno, so the value is kept for the message below.
    const int flush_error = errno;
    const bool closed = std::fclose(stream) == 0;
    if (!flushed || !closed) {
        const int error = flushed ? errno : flush_error;
        ::unlink(temp_path_.c_str());
        throw WriteError("cannot write " + path_.string() + ": " + describe_errno(error));
    }
    // Replaces an existing target in one step: a reader finds the old file or the complete new
    // one.
    if (::rename(temp_path_.c_str(), path_.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp_path_.c_str());
        throw WriteError("cannot write " + path_.string() + ": " + describe_errno(error));
    }
}

// --- PNG ----------------------------------------------------------------------------

void write_png(std::FILE* stream, const pc::Picture& picture, Scale scale) {
    const int width = pc::SCREEN_WIDTH * scale.x;
    const int height = pc::SCREEN_HEIGHT * scale.y;
    // Two pixels share a byte and an odd last pixel takes one of its own: 320 pixels need 160
    // bytes, 5 would need 3.
    const size_t row_bytes = static_cast<size_t>(width + 1) / 2;
    std::vector<uint8_t> packed(row_bytes * static_cast<size_t>(height), 0);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        uint8_t* row = packed.data() + row_bytes * static_cast<size_t>(y);
        // The row pointers lead into `packed`, which therefore must not be resized before encoding
        // is done.
        rows[y] = row;
        // Integer division repeats each source row scale.y times, and likewise each pixel scale.x
        // times below.
        const uint8_t* source = picture.data() + (y / scale.y) * pc::SCREEN_WIDTH;
        for (int x = 0; x < width; ++x) {
            const uint8_t colour = source[x / scale.x] & 0x0F;
            // PNG puts the left pixel in the high half of the byte, so colours 1 and 2 become
            // 0x12. The OR needs the buffer's initial zeros, and the mask above keeps a colour out
            // of its neighbour's half.
            row[x / 2] |= (x % 2 == 0) ? static_cast<uint8_t>(colour << 4) : colour;
        }
    }
    // A pixel of the enlarged picture is 5 / sx wide and 6 / sy tall; pHYs
    // gives pixels per unit, the inverse.
    int phys_x = PIXEL_ASPECT_HEIGHT * scale.x;
    int phys_y = PIXEL_ASPECT_WIDTH * scale.y;
    // Reduced to lowest terms: with 5:6 pixels, scales 1x1 and 2x2 both give 6 and 5, and 5x6
    // gives 30 and 30, reduced to 1 and 1.
    const int common = std::gcd(phys_x, phys_y);
    PngJob job{stream,
               static_cast<png_uint_32>(width),
               static_cast<png_uint_32>(height),
               static_cast<png_uint_32>(phys_x / common),
               static_cast<png_uint_32>(phys_y / common),
               &rows,
               {}};
    // Thrown here and not inside encode_png, so the vectors above are released normally. The
    // stream stays open for its owner.
    if (!encode_png(job)) throw WriteError(job.message);
}

void save_png(const std::filesystem::path& path, const pc::Picture& picture, Scale scale) {
    AtomicFile file(path);
    try {
        write_png(file.stream(), picture, scale);
    } catch (const WriteError&) {
        // If the disk was the cause, check throws with the system's reason; otherwise the general
        // message below is used.
        file.check();
        throw WriteError("cannot write " + path.string() + ": PNG encoder failed");
    }
    file.commit();
}

std::filesystem::path save_numbered_png(const std::filesystem::path& dir, std::string_view prefix,
                                        const pc::Picture& picture) {
    // Numbers have at least four digits: prefix "shot" gives shot0001.png first, and 10000 simply
    // takes five.
    const NumberPattern pattern{std::string(prefix), ".png", 4, true};
    for (int number = 1;; ++number) {
        const fs::path path = dir / pattern.format(number);
        // O_EXCL claims the name, so a file that appears meanwhile is never replaced.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd < 0) {
            // A taken name moves on to the next number, so a gap left by a deleted picture is
            // filled again. Any other error ends the search, since a higher number would not help.
            if (errno == EEXIST) continue;
            throw WriteError("cannot write " + path.string() + ": " + describe_errno(errno));
        }
        std::FILE* stream = ::fdopen(fd, "wb");
        bool written = stream != nullptr;
        int error = errno;
        if (written) {
            try {
                write_png(stream, picture);
            } catch (const WriteError&) {
                written = false;
            }
            error = errno;
            written = written && std::fflush(stream) == 0;
            error = written ? error : errno;
            // fclose stands first so that it runs even when an earlier step failed; with the
            // operands swapped the stream would stay open.
            written = (std::fclose(stream) == 0) && written;
        } else {
            ::close(fd);
        }
        if (!written) {
            ::unlink(path.c_str());
            throw WriteError("cannot write " + path.string() + ": " + describe_errno(error));
        }
        return path;
    }
}

// --- Number patterns ------------------------------------------------------------------

std::string NumberPattern::format(int number) const {
    std::string digits = std::to_string(number);
    // The width is a minimum: 7 at width 4 becomes 0007, while 12345 stays as it is.
    if (static_cast<int>(digits.size()) < width) {
        digits.insert(0, static_cast<size_t>(width) - digits.size(), zero_pad ? '0' : ' ');
    }
    return before + digits + after;
}

std::optional<NumberPattern> parse_number_pattern(std::string_view name) {
    NumberPattern pattern;
    bool found = false;
    // Plain text is collected in `before` until the conversion is found, then in `after`. For
    // "f%04d.png" that gives "f", width 4 with zeros, and ".png".
    std::string* text = &pattern.before;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] != '%') {
            text->push_back(name[i]);
            continue;
        }
        // A doubled percent sign stands for one literal sign and is not a conversion.
        if (i + 1 < name.size() && name[i + 1] == '%') {
            text->push_back('%');
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool zero = false;
        if (j < name.size() && name[j] == '0') {
            zero = true;
            ++j;
        }
        int width = 0;
        // Stopping once the width reaches 100 keeps a long row of digits from overflowing int; the
        // test below refuses widths above 9 in any case.
        while (j < name.size() && name[j] >= '0' && name[j] <= '9' && width < 100) {
            width = width * 10 + (name[j] - '0');
            ++j;
        }
        if (j >= name.size() || name[j] != 'd' || found || width > 9) {
            throw std::invalid_argument("'" + std::string(name) +
                                        "' must have exactly one number conversion such as %04d");
        }
        found = true;
        pattern.zero_pad = zero;
        pattern.width = width;
        text = &pattern.after;
        // j is at the d, and the loop's own ++i steps past it.
        i = j;
    }
    if (!found) return std::nullopt;
    return pattern;
}

// --- Choosing a writer -------------------------------------------------------------------

std::unique_ptr<FrameWriter> open_frame_writer(const std::string& out, const RecordFormat& format) {
    // Called before a writer is constructed, because constructing one for a named file already
    // creates its temporary file.
    const auto refuse_scale = [&](std::string_view what) {
        if (format.scale) {
            throw std::invalid_argument("--scale applies to PNG and GIF output, not " +
                                        std::string(what));
        }
    };
    const auto refuse_fps = [&](std::string_view what) {
        if (format.fps) {
            throw std::invalid_argument("--fps applies to GIF output, not " + std::string(what));
        }
    };
    // Standard output has no extension to choose by, so it is always Y4M.
    if (out == "-") {
        refuse_scale("video on standard output");
        refuse_fps("video on standard output");
        return std::make_unique<Y4mWriter>(std::nullopt);
    }
    const fs::path path(out);
    const std::string extension = lower(path.extension().string());
    if (extension == ".y4m") {
        refuse_scale("Y4M video");
        refuse_fps("Y4M video, which keeps every frame");
        return std::make_unique<Y4mWriter>(path);
    }
    if (extension == ".raw") {
        refuse_scale("raw frames");
        refuse_fps("raw frames, which keep every frame");
        return std::make_unique<RawWriter>(path);
    }
    if (extension == ".gif") {
        const GifTiming timing = format.fps ? GifTiming(*format.fps) : GifTiming();
        return std::make_unique<GifWriter>(path, format.scale, timing);
    }
    if (extension == ".png") {
        refuse_fps("PNG pictures, which keep every frame");
        // Only the last part of the path is parsed, so a percent sign in a directory name is taken
        // literally.
        std::optional<NumberPattern> pattern = parse_number_pattern(path.filename().string());
        if (!pattern) {
            throw std::invalid_argument("a PNG recording needs a numbered name such as " +
                                        path.stem().string() +
                                        "%04d.png (zeptool shot writes one picture)");
        }
        return std::make_unique<PngSequenceWriter>(path.parent_path(), std::move(*pattern),
                                                   format.scale.value_or(Scale{}));
    }
    throw std::invalid_argument("cannot tell the format of '" + out +
                                "': name it .gif, .y4m, .raw or name%04d.png, or - for video "
                                "on standard output");
}

// --- GIF timing ---------------------------------------------------------------------------

namespace {
constexpr int64_t FPS_UNITS = 1000;  // --fps is taken to a thousandth of a frame a second
}

// One kept frame for every two source frames: frames 0, 2, 4 and so on.
GifTiming::GifTiming() : numerator_(1), denominator_(2) {}

GifTiming::GifTiming(double fps) {
    const double units = fps * FPS_UNITS;
    const int64_t max_units = static_cast<int64_t>(pc::FRAME_RATE_NUMERATOR) * FPS_UNITS /
                              static_cast<int64_t>(pc::FRAME_RATE_DENOMINATOR);
    // Finiteness is tested first because llround has no defined result for infinity or NaN. The
    // upper limit keeps the ratio at or below 1, so no source frame would have to be shown twice.
    // With 25175000 / 359200 frames a second the limit is 70.086.
    if (!std::isfinite(units) || std::llround(units) < 1 || std::llround(units) > max_units) {
        char limit[32];
        std::snprintf(limit, sizeof limit, "%.3f", static_cast<double>(max_units) / FPS_UNITS);
        throw std::invalid_argument("--fps must be more than 0 and at most " + std::string(limit) +
                                    ", the demo's own rate");
    }
    // Kept frames per source frame: fps / (25175000 / 359200).
    numerator_ = std::llround(units) * static_cast<int64_t>(pc::FRAME_RATE_DENOMINATOR);
    denominator_ = FPS_UNITS * static_cast<int64_t>(pc::FRAME_RATE_NUMERATOR);
    // Lowest terms keep the products in kept_index small. At the rate named above, 35 frames a
    // second becomes 12572 / 25175.
    const int64_t common = std::gcd(numerator_, denominator_);
    numerator_ /= common;
    denominator_ /= common;
}

// Kept frame k shows the source frame on display at its time, the last one
// that starts at or before it: source frame i is kept when a kept frame's
// time falls within it, that is when ceil(i r) < ceil((i + 1) r) for r kept
// frames per source frame.
int64_t GifTiming::kept_index(int64_t frame) const {
    // Division rounded up: for a ratio of 1/2, frames 0, 1, 2 and 3 give 0, 1, 1 and 2.
    return (frame * numerator_ + denominator_ - 1) / denominator_;
}

bool GifTiming::keeps(int64_t frame) const {
    // The count rises from frame 0 to 1 and from 2 to 3 at that ratio, so frames 0 and 2 are kept
    // and 1 is dropped. Frame 0 is kept at any ratio above zero.
    return kept_index(frame + 1) > kept_index(frame);
}

int64_t GifTiming::centiseconds_at(int64_t frame) {
    const auto dots = static_cast<int64_t>(pc::FRAME_DOTS);
    const auto clock = static_cast<int64_t>(pc::DOT_CLOCK_HZ);
    // Rounds to the nearest hundredth in whole numbers, by doubling both sides and adding half the
    // divisor. With 359200 dots a frame and a 25175000 Hz clock, frame 2 starts at 2.85 and gives
    // 3.
    return (frame * dots * 100 * 2 + clock) / (2 * clock);
}

// --- Progress bar -------------------------------------------------------------------------

namespace {
constexpr int BAR_WIDTH = 30;
}

// A total below 1 counts as 1, since update divides by it. Nothing is drawn unless standard error
// is a terminal, which keeps control codes out of log files.
ProgressBar::ProgressBar(std::string_view label, int total)
    : label_(label), total_(std::max(total, 1)), enabled_(::isatty(STDERR_FILENO) == 1) {}

ProgressBar::~ProgressBar() {
    clear();
}

void ProgressBar::update(int done) {
    if (!enabled_) return;
    // The product is formed in 64 bits, because done * 1000 can exceed int in a long recording.
    const int permille = static_cast<int>(int64_t{std::clamp(done, 0, total_)} * 1000 / total_);
    // Redraws only when the bar has moved by a thousandth or has been cleared since.
    if (permille == last_permille_ && shown_) return;
    last_permille_ = permille;
    const int filled = permille * BAR_WIDTH / 1000;
    char bar[BAR_WIDTH + 1];
    std::memset(bar, '#', static_cast<size_t>(filled));
    std::memset(bar + filled, '.', static_cast<size_t>(BAR_WIDTH - filled));
    bar[BAR_WIDTH] = '\0';
    // Other text left the cursor in the middle of a line. Without the newline the carriage return
    // below would go back to its start and overwrite it.
    if (line_open_) {
        std::fputc('\n', stderr);
        line_open_ = false;
    }
    // The line is rewritten in place: back to the first column, then the rest of the old line
    // erased in case it was longer.
    std::fprintf(stderr, "\r%s [%s] %3d%% %d/%d frames\033[K", label_.c_str(), bar, permille / 10,
                 done, total_);
    std::fflush(stderr);
    shown_ = true;
}

void ProgressBar::clear() {
    // Does nothing when no bar is on screen, so the destructor can call it after an earlier clear.
    if (!shown_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    shown_ = false;
}

void ProgressBar::note_text(std::string_view text) {
    // Remembers whether the text printed by others ended its line, which update needs to know.
    // Empty text leaves the cursor where it was and changes nothing.
    if (!text.empty()) line_open_ = text.back() != '\n';
}

}  // namespace host
