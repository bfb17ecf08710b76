// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "dataset/font_check.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include "dataset/glyph_names.hpp"
#include "formats/font_format.hpp"

namespace dataset {

namespace {

// Walks a font file glyph by glyph and collects a finding wherever it breaks a limit, points at
// something absent or stops too soon. FontChecker keeps one reading position that its methods
// share: run skips the header and calls read_glyph for each glyph in turn, and read_glyph moves
// the position past one record. Records have no fixed length, so a glyph can only be found by
// reading those before it. Broken limits are noted and reading goes on, while an early end stops
// the walk.
std::string glyph_text(int glyph) {
    const std::string label = glyph_label(glyph);
    return "glyph " + std::to_string(glyph) +
           (label.front() == '#' ? std::string() : " (" + label + ")");
}

// Reads the font as the demo's loader does and holds each glyph against the
// renderer's limits. It is given what the loader can read of the file: the
// whole file, or a first part that the loader never reads beyond.
class FontChecker {
  public:
    FontChecker(std::span<const uint8_t> read, uint64_t file_size)
        : file_(read), file_size_(file_size) {}

    std::vector<Finding> run() {
        if (file_.size() < formats::FONT_HEADER_BYTES) {
            add(file_.size(), "the file ends inside its 4-byte header; no glyph is drawn");
            return findings_;
        }
        position_ = formats::FONT_HEADER_BYTES;
        for (int glyph = 0; glyph < formats::FONT_GLYPHS; ++glyph) {
            if (!read_glyph(glyph)) return findings_;
        }
        // Compared with the whole file's size, not with the bytes held, since the span may be only
        // a first part of the file. The test also keeps the unsigned subtraction below from
        // wrapping.
        if (position_ < file_size_) {
            add(position_,
                bytes_text(file_size_ - position_) + " after the 64th glyph are not read");
        }
        return findings_;
    }

  private:
    void add(size_t offset, std::string message) {
        findings_.push_back(Finding{offset, std::move(message)});
    }

    // Adds the finding itself when nothing is left to read, so a caller only has to stop on true.
    // The offset is the count of bytes held, the place where the next byte was expected.
    bool ended(int glyph, const char* where) {
        if (position_ < file_.size()) return false;
        add(file_.size(), "the file ends " + std::string(where) + " " + glyph_text(glyph) +
                              (glyph < formats::FONT_GLYPHS - 1
                                   ? "; it and the glyphs after it draw nothing or only in part"
                                   : "; it draws nothing or only in part"));
        return true;
    }

    // A record is a point count, two bytes per point, a segment count and two bytes per segment: 3
    // points and 2 segments take 1 + 6 + 1 + 4 = 12 bytes. Returns false once the bytes run out,
    // which ends the run.
    bool read_glyph(int glyph) {
        if (position_ >= file_.size()) {
            add(file_.size(), "the file ends before " + glyph_text(glyph) +
                                  (glyph < formats::FONT_GLYPHS - 1
                                       ? "; glyphs " + std::to_string(glyph) + " to 63 draw nothing"
                                       : "; it draws nothing"));
            return false;
        }
        const size_t count_offset = position_;
        const int points = file_[position_++];
        // Too many points is a finding, not a stop: the loop below still steps over the full
        // count, or the next record would be read from the wrong place.
        if (points > formats::GLYPH_POINT_LIMIT) {
            add(count_offset, glyph_text(glyph) + " has " + std::to_string(points) +
                                  " points; a glyph holds at most " +
                                  std::to_string(formats::GLYPH_POINT_LIMIT));
        }
        for (int j = 0; j < points; ++j) {
            // A pair needs two bytes. With 10 bytes held and the position at 9, one byte is left
            // over; moving the position to the end makes ended() report it. Otherwise the method
            // would return true and the next glyph would start on that odd byte.
            if (position_ + 1 >= file_.size()) {
                position_ = file_.size();
                return !ended(glyph, "inside the points of");
            }
            const size_t offset = position_;
            const int x = file_[position_++] - formats::POINT_BIAS;
            const int y = file_[position_++] - formats::POINT_BIAS;
            // The squares are compared, so a point exactly on the limit passes; the root is taken
            // only for the message.
            const int squared = x * x + y * y;
            if (squared > formats::POINT_RADIUS_LIMIT * formats::POINT_RADIUS_LIMIT) {
                char distance[32];
                std::snprintf(distance, sizeof distance, "%.1f", std::sqrt(squared));
                add(offset, glyph_text(glyph) + " point " + std::to_string(j) + " (" +
                                std::to_string(x) + "," + std::to_string(y) + ") lies " + distance +
                                " units from the origin, more than " +
                                std::to_string(formats::POINT_RADIUS_LIMIT) +
                                ": turned, it overflows the renderer's sums");
            }
        }
        if (ended(glyph, "before the segment count of")) return false;
        const size_t segment_count_offset = position_;
        const int segments = file_[position_++];
        if (segments > formats::GLYPH_SEGMENT_LIMIT) {
            add(segment_count_offset, glyph_text(glyph) + " has " + std::to_string(segments) +
                                          " segments; a glyph holds at most " +
                                          std::to_string(formats::GLYPH_SEGMENT_LIMIT));
        }
        for (int k = 0; k < segments; ++k) {
            if (position_ + 1 >= file_.size()) {
                position_ = file_.size();
                return !ended(glyph, "inside the segments of");
            }
            for (int end = 0; end < 2; ++end) {
                const size_t offset = position_;
                const int point = file_[position_++];
                // The index comes from an unsigned byte, so only the upper end needs a test. With
                // no points, any index is a finding.
                if (point >= points) check_point_index(glyph, k, point, points, offset);
            }
        }
        return true;
    }

    void check_point_index(int glyph, int segment, int point, int points, size_t offset) {
        std::string message =
            glyph_text(glyph) + " segment " + std::to_string(segment) + " uses point " +
            std::to_string(point) + ", but the glyph has " +
            (points == 0 ? std::string("no points") : "points 0 to " + std::to_string(points - 1));
        if (glyph == formats::SPACE_GLYPH && point < formats::GLYPH_POINT_LIMIT) {
            message += " (the demo takes the missing point as the origin)";
        }
        add(offset, std::move(message));
    }

    std::span<const uint8_t> file_;
    uint64_t file_size_;
    size_t position_ = 0;
    std::vector<Finding> findings_;
};

}  // namespace

std::vector<Finding> check_font_file(std::span<const uint8_t> read, uint64_t file_size) {
    return FontChecker(read, file_size).run();
}

std::vector<Finding> check_font_file(std::span<const uint8_t> file) {
    return check_font_file(file, file.size());
}

}  // namespace dataset
