// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The logo loader. Each of ZEP.QX3 .. ZEP.QX6 is a header-less stream of
// run-length tokens that decodes to the four bit planes of one frame, plane 3
// first, in the adapter's own layout. The decoded bytes go straight into
// off-screen video memory with ordinary CPU writes while the Sequencer's map
// mask lets them reach only the plane being filled, so no frame buffer is
// needed and no conversion is made.
#include "driver/logo_files.hpp"

#include "driver/demo.hpp"

#include "formats/data_files.hpp"

#include <algorithm>
#include <string_view>

#include "pc/dos.hpp"
#include "pc/machine.hpp"

namespace demo {

namespace {

// The mode set leaves the adapter in write mode 0 with the bit mask at FFh,
// so a CPU write at A000h stores its byte unchanged in every enabled plane.
constexpr uint16_t LOGO_SEGMENT = 0xA000;
// A frame's last offset relative to its first: 200 rows of 40 bytes.
constexpr uint16_t LOGO_LAST_BYTE = formats::LOGO_PLANE_BYTES - 1;

constexpr std::string_view MISSING_PREFIX = "Where is file ";
constexpr std::string_view MISSING_SUFFIX = "?\n";

constexpr std::array<char, 10> file_name_field(std::string_view name) {
    std::array<char, 10> field{};
    std::copy(name.begin(), name.end(), field.begin());
    return field;
}

std::string_view name_of(const std::array<char, 10>& field) {
    return {field.data(),
            static_cast<size_t>(std::find(field.begin(), field.end(), '\0') - field.begin())};
}

// "Where is file %s?" and a newline, composed in a fixed buffer so that the
// console receives it as one write, as printf would hand it over.
void report_missing(pc::Machine& machine, std::string_view name) {
    std::array<char, MISSING_PREFIX.size() + 10 + MISSING_SUFFIX.size()> line{};
    auto end = std::copy(MISSING_PREFIX.begin(), MISSING_PREFIX.end(), line.begin());
    end = std::copy(name.begin(), name.end(), end);
    end = std::copy(MISSING_SUFFIX.begin(), MISSING_SUFFIX.end(), end);
    pc::dos::write_stdout(machine, {line.data(), static_cast<size_t>(end - line.begin())});
}

// Where the next decoded byte of the current frame goes.
struct PlaneWriter {
    Demo& demo;
    uint16_t first;     // the frame's first offset
    uint16_t last;      // its last offset in each plane
    uint16_t position;  // the next byte's offset
    int16_t plane;      // index into PLANE_MASK_SEQUENCE; 4 once plane 0 is complete

    // Stores one byte and moves on; past the end of a plane the next mask of
    // the sequence takes over from the frame's first offset. After plane 0
    // the mask is 0, so whatever a run still puts then reaches no plane.
    // A run is at most 255 bytes, far less than a plane, so it passes at
    // most one plane end and the index never runs past the final 0.
    void put(uint8_t value) {
        pc::write_video(demo.machine, LOGO_SEGMENT, position, value);
        ++position;
        if (position > last) {
            position = first;
            ++plane;
            demo.select_write_plane(PLANE_MASK_SEQUENCE[static_cast<uint16_t>(plane)]);
        }
    }
};

void unpack_frame(Demo& demo, int handle, uint16_t first) {
    pc::Machine& machine = demo.machine;
    PlaneWriter writer{demo, first, static_cast<uint16_t>(first + LOGO_LAST_BYTE), first, 0};
    demo.select_write_plane(PLANE_MASK_SEQUENCE[0]);
    // The frame is complete only between tokens: a run may carry on past the
    // end of plane 0. Past the end of the file every byte reads as -1, which
    // is no escape and goes in as a literal FFh; a count that reads -1 puts
    // nothing.
    while (writer.plane < formats::LOGO_PLANES) {
        const int16_t token = pc::dos::read_byte(machine, handle);
        if (token == formats::LOGO_RUN_ESCAPE) {
            const int16_t count = pc::dos::read_byte(machine, handle);
            const int16_t value = pc::dos::read_byte(machine, handle);
            for (int16_t n = 0; n < count; ++n) writer.put(static_cast<uint8_t>(value));
        } else {
            writer.put(static_cast<uint8_t>(token));
        }
    }
}

}  // namespace

const std::array<uint8_t, 5> PLANE_MASK_SEQUENCE{0x08, 0x04, 0x02, 0x01, 0x00};

const std::array<std::array<char, 10>, formats::LOGO_FRAMES> LOGO_FILE_NAMES{
    file_name_field(formats::LOGO_FILE_NAMES[0]), file_name_field(formats::LOGO_FILE_NAMES[1]),
    file_name_field(formats::LOGO_FILE_NAMES[2]), file_name_field(formats::LOGO_FILE_NAMES[3])};

void Demo::select_write_plane(uint16_t mask) {
    pc::out_byte(machine, pc::SEQUENCER_INDEX, pc::SEQ_MAP_MASK);
    pc::out_byte(machine, pc::SEQUENCER_DATA, static_cast<uint8_t>(mask & 0xFF));
}

bool Demo::load_logo_frames() {
    for (int16_t frame = 0; frame < formats::LOGO_FRAMES; ++frame) {
        const std::string_view name = name_of(LOGO_FILE_NAMES[static_cast<uint16_t>(frame)]);
        const int handle = pc::dos::open_file(machine, name);
        if (handle == pc::dos::NO_FILE) {
            report_missing(machine, name);
            return false;
        }
        unpack_frame(*this, handle,
                     static_cast<uint16_t>(FIRST_LOGO_OFFSET + frame * LOGO_FRAME_STRIDE));
        pc::dos::close_file(machine, handle);
    }
    return true;
}

}  // namespace demo
