// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "maker/deflate_bytes.hpp"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

// stb's zlib coder alone: no picture formats, no files.
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_SIMD
#define STBI_NO_THREAD_LOCALS  // the page has no threads
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include "stb_image.h"
#include "stb_image_write.h"
#pragma GCC diagnostic pop

namespace maker {

namespace {

// stb's hash chain length: its longest, for the shortest links.
constexpr int PACKING_EFFORT = 16;

// stb allocates its result with malloc unless STBIW_MALLOC is defined, so the block must go back
// through free, not delete.
struct FreeStb {
    void operator()(unsigned char* bytes) const { std::free(bytes); }
};

}  // namespace

files::Bytes deflate_bytes(std::span<const uint8_t> bytes) {
    int packed_size = 0;
    // stb takes a non-const pointer but only reads the input, hence the const_cast. The unique_ptr
    // frees stb's block on each way out, also when the copy below throws.
    const std::unique_ptr<unsigned char, FreeStb> packed(
        stbi_zlib_compress(const_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                           &packed_size, PACKING_EFFORT));
    if (!packed) throw std::bad_alloc();
    return files::Bytes(packed.get(), packed.get() + packed_size);
}

std::variant<files::Bytes, InflateProblem> inflate_bytes(std::span<const uint8_t> packed,
                                                         size_t limit) {
    // One byte more than the limit tells a stream that just fits from one that is too long. With a
    // limit of 10 the buffer holds 11: 10 bytes are returned, 11 fit but fail the size test below,
    // and 12 make stb stop with its buffer error.
    files::Bytes out(limit + 1);
    const int size = stbi_zlib_decode_buffer(
        reinterpret_cast<char*>(out.data()), static_cast<int>(out.size()),
        reinterpret_cast<const char*>(packed.data()), static_cast<int>(packed.size()));
    // stb reports a full buffer and a broken stream both as -1, so only the reason's text tells
    // them apart. It must match stb's short message exactly: building with STBI_FAILURE_USERMSG or
    // STBI_NO_FAILURE_STRINGS would turn TooLong into Damaged here.
    if (size < 0) {
        const char* reason = stbi_failure_reason();
        const bool full = reason != nullptr && std::string_view(reason) == "output buffer limit";
        return full ? InflateProblem::TooLong : InflateProblem::Damaged;
    }
    if (static_cast<size_t>(size) > limit) return InflateProblem::TooLong;
    out.resize(static_cast<size_t>(size));
    return out;
}

}  // namespace maker
