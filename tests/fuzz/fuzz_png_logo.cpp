// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// PNG reading and logo coding (`zeptool logo encode` and `decode`): any
// bytes as a logo picture, or as the four planes of a frame.
//
// Each chunk's CRC is put right before the picture is read, so that a
// mutation reaches the header and the pixels instead of ending at libpng's
// CRC check.
//
// Checked: a picture is refused in one safe line or read as 320x200 in the
// palette; its planes code to a logo file that the decoder reads back to the
// same planes, using the whole file, and that is never longer than the plain
// coding; the planes turn back into the same picture.
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include <zlib.h>

#include "dataset/logo_codec.hpp"
#include "errors/errors.hpp"
#include "target_support.hpp"
#include "tools/png_io.hpp"

namespace {

constexpr std::string_view PNG_SIGNATURE = "\x89PNG\r\n\x1a\n";

// A PNG chunk: 4 bytes of length, 4 of type, the data, 4 of CRC over type
// and data.
constexpr size_t CHUNK_LENGTH_BYTES = 4;
constexpr size_t CHUNK_TYPE_BYTES = 4;
constexpr size_t CHUNK_CRC_BYTES = 4;

uint32_t big_endian(const uint8_t* bytes) {
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

std::vector<uint8_t> with_right_crcs(std::span<const uint8_t> png) {
    std::vector<uint8_t> fixed(png.begin(), png.end());
    size_t at = PNG_SIGNATURE.size();
    while (at + CHUNK_LENGTH_BYTES + CHUNK_TYPE_BYTES <= fixed.size()) {
        const size_t length = big_endian(&fixed[at]);
        const size_t covered = CHUNK_TYPE_BYTES + length;
        const size_t crc_at = at + CHUNK_LENGTH_BYTES + covered;
        if (length > fixed.size() || crc_at + CHUNK_CRC_BYTES > fixed.size()) break;
        const auto crc = static_cast<uint32_t>(
            crc32(0, &fixed[at + CHUNK_LENGTH_BYTES], static_cast<uInt>(covered)));
        for (size_t i = 0; i < CHUNK_CRC_BYTES; ++i) {
            fixed[crc_at + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
        }
        at = crc_at + CHUNK_CRC_BYTES;
    }
    return fixed;
}

void round_trip(const dataset::LogoPlanes& planes) {
    const files::Bytes coded = dataset::encode_logo(planes);
    const dataset::LogoDecoding decoding = dataset::decode_logo(coded);
    if (decoding.planes != planes || decoding.bytes_used != coded.size() || decoding.ended_early ||
        decoding.overrun_bytes != 0) {
        fuzz::finding("a coded logo does not decode to its planes");
    }
    if (coded.size() > dataset::literal_logo_coding(planes).size()) {
        fuzz::finding("the coding is longer than the plain one");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::reset_state();
    const std::span<const uint8_t> input(data, size);
    if (fuzz::as_text(input).starts_with(PNG_SIGNATURE)) {
        // The last byte chooses strict or nearest colours.
        const bool nearest = (input.back() & 1) != 0;
        const std::vector<uint8_t> png = with_right_crcs(input);
        try {
            const dataset::RgbImage image =
                tools::decode_png(png, "fuzz.png", tools::LOGO_PICTURE_SIZE);
            const pc::Picture picture = dataset::picture_from_image(image, nearest, "fuzz.png");
            const dataset::LogoPlanes planes = dataset::planes_from_picture(picture);
            if (dataset::picture_from_planes(planes) != picture) {
                fuzz::finding("a picture does not survive its planes");
            }
            round_trip(planes);
        } catch (const errors::InputError& error) {
            fuzz::require_one_line(error.what());
        }
        return 0;
    }
    dataset::LogoPlanes planes{};
    std::copy_n(input.begin(), std::min(input.size(), planes.size()), planes.begin());
    round_trip(planes);
    return 0;
}
