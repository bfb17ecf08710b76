// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "png/png_writer.hpp"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "errors/errors.hpp"
#include "files/atomic_file.hpp"
#include "files/quoted_text.hpp"

namespace png {

namespace {

constexpr int BITS_PER_PIXEL = 4;  // 16 colours
constexpr int MAX_COLOURS = 1 << BITS_PER_PIXEL;
constexpr int ZLIB_LEVEL = 3;

// Where the encoder's bytes go: a stream or memory.
struct Sink {
    std::FILE* stream = nullptr;
    files::Bytes* bytes = nullptr;
    bool failed = false;
};

struct PngJob {
    Sink* sink;
    const IndexedImage* image;
    const std::vector<png_bytep>* rows;
    char message[200];
};

void png_fail(png_structp png, png_const_charp message) {
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    std::snprintf(job->message, sizeof job->message, "%s", message);
    png_longjmp(png, 1);
}

void png_quiet(png_structp, png_const_charp) {}

void png_put(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    if (sink->bytes != nullptr) {
        sink->bytes->insert(sink->bytes->end(), data, data + length);
    } else if (std::fwrite(data, 1, length, sink->stream) != length) {
        sink->failed = true;
        png_error(png, "write failed");
    }
}

void png_flush(png_structp png) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    if (sink->stream != nullptr) std::fflush(sink->stream);
}

// libpng reports failures by longjmp; nothing in this function has a
// destructor, so jumping out of the library back to here is safe.
bool run_encoder(PngJob& job) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, png_fail, png_quiet);
    if (png == nullptr) {
        std::snprintf(job.message, sizeof job.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    const IndexedImage& image = *job.image;
    png_set_write_fn(png, job.sink, png_put, png_flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width * image.scale_x),
                 static_cast<png_uint_32>(image.height * image.scale_y), BITS_PER_PIXEL,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[MAX_COLOURS];
    const int colours = static_cast<int>(std::min<size_t>(image.palette.size(), MAX_COLOURS));
    for (int i = 0; i < colours; ++i) {
        palette[i] = {image.palette[i].r, image.palette[i].g, image.palette[i].b};
    }
    png_set_PLTE(png, info, palette, colours);
    // zlib's level 3: on the demo's frames (4-bit, unfiltered as libpng
    // leaves palette pictures) 2.3 times as fast as its default level 6 at
    // 1x1 and 2.7 times at 2x2, for 26 % and 55 % more bytes (about 1.9 KB
    // and 3.1 KB a frame). Level 9 saves 6 % for 6 times the time; Z_RLE is
    // larger by a tenth at 1x1 and two thirds at 2x2 for about the same time;
    // Z_FILTERED is the default strategy over unfiltered rows; filtering the
    // rows (libpng's adaptive choice) makes them slower and larger.
    png_set_compression_level(png, ZLIB_LEVEL);
    // An output pixel is pixel_width / scale_x wide and pixel_height /
    // scale_y tall; pHYs gives pixels per unit, the inverse.
    const int phys_x = image.pixel_height * image.scale_x;
    const int phys_y = image.pixel_width * image.scale_y;
    if (image.pixel_width != 1 || image.pixel_height != 1) {
        const int common = std::gcd(phys_x, phys_y);
        png_set_pHYs(png, info, static_cast<png_uint_32>(phys_x / common),
                     static_cast<png_uint_32>(phys_y / common), PNG_RESOLUTION_UNKNOWN);
    }
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(job.rows->data()));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Packs the enlarged picture two pixels a byte and encodes it into `sink`.
void encode(const IndexedImage& image, Sink& sink) {
    const int width = image.width * image.scale_x;
    const int height = image.height * image.scale_y;
    if (image.width <= 0 || image.height <= 0 || image.scale_x < 1 || image.scale_y < 1 ||
        image.indices.size() <
            static_cast<size_t>(image.width) * static_cast<size_t>(image.height)) {
        throw errors::OutputError(
            "cannot encode a PNG picture: the picture is not what its size says");
    }
    const size_t row_bytes = static_cast<size_t>(width + 1) / 2;
    std::vector<uint8_t> packed(row_bytes * static_cast<size_t>(height), 0);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    // One row enlarged across (each column's source column, with a 0 after
    // the row for an odd width's last byte).
    std::vector<size_t> column(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) column[static_cast<size_t>(x)] = x / image.scale_x;
    std::vector<uint8_t> enlarged(2 * row_bytes, 0);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = packed.data() + row_bytes * static_cast<size_t>(y);
        rows[static_cast<size_t>(y)] = row;
        if (y % image.scale_y != 0) {
            std::copy_n(row - row_bytes, row_bytes, row);
            continue;
        }
        const uint8_t* source =
            image.indices.data() + static_cast<size_t>(y / image.scale_y) * image.width;
        if (image.scale_x == 1 && width % 2 == 0) {
            for (size_t i = 0; i < row_bytes; ++i) {
                row[i] =
                    static_cast<uint8_t>((source[2 * i] & 0x0F) << 4 | (source[2 * i + 1] & 0x0F));
            }
            continue;
        }
        for (size_t x = 0; x < column.size(); ++x) enlarged[x] = source[column[x]] & 0x0F;
        for (size_t i = 0; i < row_bytes; ++i) {
            row[i] = static_cast<uint8_t>(enlarged[2 * i] << 4 | enlarged[2 * i + 1]);
        }
    }
    PngJob job{&sink, &image, &rows, {}};
    if (!run_encoder(job)) throw errors::OutputError(job.message);
}

}  // namespace

void write_png(std::FILE* stream, const IndexedImage& image) {
    Sink sink{stream, nullptr};
    encode(image, sink);
}

uintmax_t png_size_bound(int width, int height) {
    // Signature, IHDR, PLTE (16 colours), pHYs and IEND.
    constexpr uintmax_t FIXED_BYTES = 8 + 25 + (12 + 3 * MAX_COLOURS) + 21 + 12;
    // libpng's IDAT chunks hold 8192 bytes each, with 12 bytes around them.
    constexpr uintmax_t IDAT_BYTES = 8192;
    constexpr uintmax_t CHUNK_BYTES = 12;
    // A filter byte before each row of two pixels a byte.
    const uintmax_t rows = (static_cast<uintmax_t>(width) + 1) / 2 + 1;
    const uintmax_t raw = rows * static_cast<uintmax_t>(height);
    // zlib's own bound for data it cannot compress (compressBound).
    const uintmax_t deflated = raw + (raw >> 12) + (raw >> 14) + (raw >> 25) + 13;
    return FIXED_BYTES + deflated + (deflated + IDAT_BYTES - 1) / IDAT_BYTES * CHUNK_BYTES;
}

files::Bytes encode_png(const IndexedImage& image) {
    files::Bytes bytes;
    Sink sink{nullptr, &bytes};
    encode(image, sink);
    return bytes;
}

void save_png(const std::filesystem::path& path, const IndexedImage& image,
              files::Durability durability) {
    files::AtomicFile file(path);
    try {
        write_png(file.stream(), image);
    } catch (const errors::OutputError&) {
        file.check();
        throw errors::OutputError("cannot write " + files::quoted_text(path.string()) +
                                  ": PNG encoder failed");
    }
    file.commit(durability);
}

std::filesystem::path save_numbered_png(const std::filesystem::path& dir, std::string_view prefix,
                                        const IndexedImage& image) {
    for (int number = 1;; ++number) {
        std::string digits = std::to_string(number);
        if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
        std::filesystem::path path = dir / (std::string(prefix) + digits + ".png");
        // O_EXCL claims the name, so a file that appears meanwhile is never replaced.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            throw errors::OutputError("cannot write " + files::quoted_text(path.string()) + ": " +
                                      errors::errno_text(errno));
        }
        std::FILE* stream = ::fdopen(fd, "wb");
        bool written = stream != nullptr;
        int error = errno;
        if (written) {
            try {
                write_png(stream, image);
            } catch (const errors::OutputError&) {
                written = false;
            }
            error = errno;
            written = written && std::fflush(stream) == 0;
            error = written ? error : errno;
            written = (std::fclose(stream) == 0) && written;
        } else {
            ::close(fd);
        }
        if (!written) {
            ::unlink(path.c_str());
            throw errors::OutputError("cannot write " + files::quoted_text(path.string()) + ": " +
                                      errors::errno_text(error));
        }
        return path;
    }
}

}  // namespace png
