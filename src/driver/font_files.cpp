// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Loaders of the vector font (ZEP.QX1) and the sine/cosine table (ZEP.QX2).
//
// Both files are read once at start-up, one byte at a time through DOS's
// buffered binary stream; a byte past the end of a file reads as -1 and is
// stored like any other. The font is the one file whose content can send a
// later routine outside its tables, so its point and segment counts are held
// to the room in a glyph here, while every byte of an oversized record is
// still read so that the next glyph starts where the file format puts it.
#include "driver/font_files.hpp"

#include "driver/demo.hpp"

#include <algorithm>
#include <string_view>

#include "formats/data_files.hpp"
#include "pc/dos.hpp"

namespace demo {

namespace {

constexpr std::string_view FONT_MISSING = "Where is file ZEP.QX1?\n";
constexpr std::string_view ROTATION_MISSING = "Where is file ZEP.QX2?\n";
// Glyph 0 (the space) always runs its point loop over the whole table, so
// every one of its points is placed, whatever its record says.
constexpr int16_t SPACE_GLYPH_POINT_COUNT = formats::GLYPH_POINT_LIMIT;

void skip_header(pc::Machine& machine, int handle, int bytes) {
    for (int i = 0; i < bytes; ++i) (void)pc::dos::read_byte(machine, handle);
}

// A count as the file gives it, held to the room in the table; a negative
// count (read past the end) stays as it is and means "none".
int16_t clamp_count(int16_t count, int16_t room) {
    return std::min(count, room);
}

void read_glyph(Demo& demo, int handle, int16_t glyph) {
    pc::Machine& machine = demo.machine;
    VectorFont& vector_font = demo.vector_font;
    const auto g = static_cast<size_t>(glyph);
    const int16_t points_in_file = pc::dos::read_byte(machine, handle);
    vector_font.point_count[g] = clamp_count(points_in_file, formats::GLYPH_POINT_LIMIT);
    for (int16_t j = 0; j < points_in_file; ++j) {
        const auto x =
            static_cast<int16_t>(pc::dos::read_byte(machine, handle) - formats::POINT_BIAS);
        const auto y =
            static_cast<int16_t>(pc::dos::read_byte(machine, handle) - formats::POINT_BIAS);
        if (j < formats::GLYPH_POINT_LIMIT) vector_font.points[g][static_cast<size_t>(j)] = {x, y};
    }
    const int16_t segments_in_file = pc::dos::read_byte(machine, handle);
    vector_font.segment_count[g] = clamp_count(segments_in_file, formats::GLYPH_SEGMENT_LIMIT);
    for (int16_t k = 0; k < segments_in_file; ++k) {
        const int16_t first = pc::dos::read_byte(machine, handle);
        const int16_t second = pc::dos::read_byte(machine, handle);
        if (k < formats::GLYPH_SEGMENT_LIMIT)
            vector_font.segments[g][static_cast<size_t>(k)] = {first, second};
    }
}

// Low byte first, taken modulo 65536 as a signed value: two bytes past the
// end (-1 each) give -257.
int16_t read_word(pc::Machine& machine, int handle) {
    const int low = pc::dos::read_byte(machine, handle);
    const int high = pc::dos::read_byte(machine, handle);
    return static_cast<int16_t>(static_cast<uint16_t>(low + 256 * high));
}

}  // namespace

bool Demo::load_font() {
    const int handle = pc::dos::open_file(machine, formats::FONT_OPEN_NAME);
    if (handle == pc::dos::NO_FILE) {
        pc::dos::write_stdout(machine, FONT_MISSING);
        return false;
    }
    skip_header(machine, handle, formats::FONT_HEADER_BYTES);
    for (int16_t glyph = 0; glyph < formats::FONT_GLYPHS; ++glyph) read_glyph(*this, handle, glyph);
    pc::dos::close_file(machine, handle);
    vector_font.point_count[formats::SPACE_GLYPH] = SPACE_GLYPH_POINT_COUNT;
    return true;
}

bool Demo::load_rotation_table() {
    const int handle = pc::dos::open_file(machine, formats::ROTATION_OPEN_NAME);
    if (handle == pc::dos::NO_FILE) {
        pc::dos::write_stdout(machine, ROTATION_MISSING);
        return false;
    }
    skip_header(machine, handle, formats::ROTATION_HEADER_BYTES);
    for (size_t angle = 0; angle < static_cast<size_t>(formats::ROTATION_ANGLES); ++angle) {
        rotation_table.sine[angle] = read_word(machine, handle);
        rotation_table.cosine[angle] = read_word(machine, handle);
    }
    pc::dos::close_file(machine, handle);
    return true;
}

}  // namespace demo
