// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The logo frames' file format (ZEP.QX3 to ZEP.QX6): a picture's four bit
// planes in the order 3, 2, 1, 0, 8000 bytes each, run-length coded as one
// stream. Byte 01h escapes a run (01h, count, value); every other byte stands
// for itself. The encoder writes the shortest such coding; the decoder reads
// a file exactly as the demo's loader does and remembers where the file and
// the four planes did not end together. It takes the file a piece at a time
// and stops where the loader stops, so a file need never be held whole.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "files/file_set.hpp"
#include "formats/logo_format.hpp"
#include "pc/screen_picture.hpp"

namespace dataset {

// A frame as the file holds it: plane 3 first, then planes 2, 1 and 0.
using LogoPlanes = std::array<uint8_t, formats::LOGO_FRAME_BYTES>;

LogoPlanes planes_from_picture(const pc::Picture& picture);
pc::Picture picture_from_planes(const LogoPlanes& planes);

// The shortest coding: each stretch of equal bytes in runs of 255 and the
// rest as literals where a run would not be shorter (01h is always a run).
// Runs are free to cross from one plane into the next.
files::Bytes encode_logo(const LogoPlanes& planes);
// The plain coding, byte by byte, with 01h as the run 01h 01h 01h.
files::Bytes literal_logo_coding(const LogoPlanes& planes);

struct LogoDecoding {
    LogoPlanes planes{};
    // Offset just past the token that completed the fourth plane (or the
    // file's size if it ended first): the bytes from here on are not read.
    size_t bytes_used = 0;
    // The file ended before the fourth plane was complete; the decoded
    // position it reached then (0 to 31999) and the escape it cut, if any.
    bool ended_early = false;
    size_t decoded_at_end = 0;
    bool ended_in_run = false;
    // The last run reached past the fourth plane: its offset and the bytes
    // that reach no plane.
    size_t overrun_offset = 0;
    size_t overrun_bytes = 0;
};

// The loader's reading of one file, fed in pieces of any size.
class LogoDecoder {
  public:
    LogoDecoder();
    // Takes the file's next bytes and returns how many of them the loader
    // reads: all, until the token that completes the fourth plane.
    size_t feed(std::span<const uint8_t> bytes);
    // The fourth plane is complete: the loader reads no further.
    bool complete() const { return written_ >= formats::LOGO_FRAME_BYTES; }
    // The file has ended (after the bytes fed): the loader reads -1 from
    // here on, so a cut run puts FFh or nothing and the rest becomes FFh.
    LogoDecoding finish();

  private:
    enum class Expect { Token, Count, Value };
    void put(uint8_t value);
    void put_run(int count, int value);

    LogoDecoding result_;
    Expect expect_ = Expect::Token;
    size_t position_ = 0;      // bytes read so far
    size_t written_ = 0;       // bytes decoded so far, also those past the fourth plane
    size_t token_offset_ = 0;  // where the run being read started
    int count_ = 0;            // the count of the run being read
};

LogoDecoding decode_logo(std::span<const uint8_t> file);

}  // namespace dataset
