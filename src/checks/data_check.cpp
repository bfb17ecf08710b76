/*
 * Tests the demo's six data files for what its loaders and renderer would trip over, and words the
 * result as findings with byte offsets. check_data_set walks the DATA_FILES table, opens an entry
 * through a DosFile and hands it to that entry's check, which reads no more than the demo would
 * and passes the bytes on to a checker that works on memory alone. The full file size travels
 * beside the bytes read, so that unread tails can still be reported. format_report and
 * finding_count then turn the reports into text and a total.
 */
#include "checks/data_check.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "checks/glyph_names.hpp"
#include "checks/logo_codec.hpp"
#include "formats/data_files.hpp"
#include "formats/font_format.hpp"
#include "formats/rotation_format.hpp"
#include "pc/dos_files.hpp"

namespace checks {

namespace {

// Glyph 0's point loop always covers the whole table, whatever its record
// says; its points beyond the file's stay at the origin.
// A table entry beyond this scales the glyph instead of turning it.
constexpr int ROTATION_VALUE_LIMIT = formats::ROTATION_SCALE;
// Beyond this many bad table entries one summary stands for the rest.
constexpr size_t ROTATION_VALUES_LISTED = 4;

// The logo is read in pieces of this size until its loader would stop.
constexpr size_t LOGO_READ_PIECE_BYTES = 64 * 1024;

// A data file opened as the demo's DOS opens it (pc/dos_files.hpp), from a
// file table of the checker's own, so that the machine is left as it is; and
// closed again on every way out.
class DosFile {
  public:
    // A name that does not open leaves NO_FILE in the handle instead of throwing, so callers ask
    // is_open() before they use the size or read.
    DosFile(pc::dos::FileTable& table, const std::filesystem::path& directory,
            std::string_view name)
        : table_(table), handle_(table.open(directory, name)) {}
    ~DosFile() {
        if (is_open()) table_.close(handle_);
    }
    // Two copies would hold the same handle and both close it.
    DosFile(const DosFile&) = delete;
    DosFile& operator=(const DosFile&) = delete;

    bool is_open() const { return handle_ != pc::dos::NO_FILE; }
    uint64_t size() const { return table_.size(handle_); }
    // The file's first `limit` bytes, or all of it if it is shorter.
    std::vector<uint8_t> read_at_most(size_t limit) {
        // The buffer starts at the full limit and shrinks to the count that read_block returns, so
        // a short file gives a short vector and not trailing zeros.
        std::vector<uint8_t> bytes(limit);
        bytes.resize(table_.read_block(handle_, bytes));
        return bytes;
    }
    // Feeds the decoder piece by piece until it has its four planes or the file gives no more
    // bytes. A file that is too short still gets a result: finish() is called either way, and
    // check_logo_decoding words the shortfall. Reading starts where the handle stands, so this
    // must be the first read of the file.
    LogoDecoding decode_logo() {
        LogoDecoder decoder;
        std::vector<uint8_t> piece(LOGO_READ_PIECE_BYTES);
        while (!decoder.complete()) {
            const size_t got = table_.read_block(handle_, piece);
            if (got == 0) break;
            decoder.feed(std::span(piece).first(got));
        }
        return decoder.finish();
    }

  private:
    // The table is borrowed and must outlive this object, whose destructor closes the handle in
    // it; callers therefore declare the table before the file.
    pc::dos::FileTable& table_;
    int handle_;
};

// The checker gets at most the bytes the loader could reach, plus the true size, which tells it of
// bytes beyond them.
std::vector<Finding> check_font_as_demo(DosFile& file) {
    return check_font_file(file.read_at_most(formats::FONT_MOST_READ_BYTES), file.size());
}

std::vector<Finding> check_rotation_as_demo(DosFile& file) {
    return check_rotation_file(file.read_at_most(formats::ROTATION_FILE_BYTES), file.size());
}

std::vector<Finding> check_logo_as_demo(DosFile& file) {
    return check_logo_decoding(file.decode_logo(), file.size());
}

// The names the demo opens: the font and table in lower case, the logos in
// upper case; the machine's DOS matches them without regard to case.
struct DataFile {
    // The name shown in reports, which summary_for also compares against; open_name is what the
    // file table is asked for.
    std::string_view report_name;
    std::string_view open_name;
    // Called only once the file has opened. An entry left without a check would be a null pointer
    // here.
    std::vector<Finding> (*check)(DosFile&);
};
// The order of the entries is the order of the reports and so of the lines in the printed text.
constexpr std::array<DataFile, formats::DATA_FILE_COUNT> DATA_FILES{{
    {formats::FONT_FILE_NAME, "zep.qx1", check_font_as_demo},
    {formats::ROTATION_FILE_NAME, "zep.qx2", check_rotation_as_demo},
    {formats::LOGO_FILE_NAMES[0], formats::LOGO_FILE_NAMES[0], check_logo_as_demo},
    {formats::LOGO_FILE_NAMES[1], formats::LOGO_FILE_NAMES[1], check_logo_as_demo},
    {formats::LOGO_FILE_NAMES[2], formats::LOGO_FILE_NAMES[2], check_logo_as_demo},
    {formats::LOGO_FILE_NAMES[3], formats::LOGO_FILE_NAMES[3], check_logo_as_demo},
}};

// A label starting with '#' is just the glyph's number again, so it is dropped: "glyph 12" rather
// than "glyph 12 (#12)", but "glyph N (A)" where there is a character.
std::string glyph_text(int glyph) {
    const std::string label = glyph_label(glyph);
    return "glyph " + std::to_string(glyph) +
           (label.front() == '#' ? std::string() : " (" + label + ")");
}

std::string bytes_text(uint64_t count) {
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

// Reads the font as the demo's loader does and holds each glyph against the
// renderer's limits. It is given what the loader can read of the file: the
// whole file, or a first part that the loader never reads beyond.
class FontChecker {
  public:
    FontChecker(std::span<const uint8_t> read, uint64_t file_size)
        : file_(read), file_size_(file_size) {}

    // Walks the records in file order, since a record's length follows from its own counts and the
    // next one can't be found without them. A record cut short therefore ends the check, while a
    // broken limit is noted and the walk goes on.
    std::vector<Finding> run() {
        if (file_.size() < formats::FONT_HEADER_BYTES) {
            add(file_.size(), "the file ends inside its 4-byte header; no glyph is drawn");
            return findings_;
        }
        position_ = formats::FONT_HEADER_BYTES;
        for (int glyph = 0; glyph < formats::FONT_GLYPHS; ++glyph) {
            if (!read_glyph(glyph)) return findings_;
        }
        // Measured against the size of the whole file, not of the part read: with a limited read
        // the tail may lie outside file_.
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

    // Returns true, with a finding at the file's end, when no byte is left to read; false means
    // that position_ can be read. `where` is put before the glyph's name, as in "the file ends
    // inside the points of glyph 3".
    bool ended(int glyph, const char* where) {
        if (position_ < file_.size()) return false;
        add(file_.size(), "the file ends " + std::string(where) + " " + glyph_text(glyph) +
                              (glyph < formats::FONT_GLYPHS - 1
                                   ? "; it and the glyphs after it draw nothing or only in part"
                                   : "; it draws nothing or only in part"));
        return true;
    }

    // Reads one record: a point count, that many x,y byte pairs, a segment count and that many
    // pairs of point numbers. Returns false only when the file ends within or before the record,
    // which stops run().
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
        // Too many points is reported, yet the loop below still steps over all of them; stopping
        // at the limit would leave position_ inside the points and misread the rest as a segment
        // count.
        if (points > formats::GLYPH_POINT_LIMIT) {
            add(count_offset, glyph_text(glyph) + " has " + std::to_string(points) +
                                  " points; a glyph holds at most " +
                                  std::to_string(formats::GLYPH_POINT_LIMIT));
        }
        for (int j = 0; j < points; ++j) {
            // A pair needs two bytes. With 10 bytes read and position_ at 9, one stray byte is
            // left; position_ is moved to the end so that ended() sees the file as used up and
            // reports it.
            if (position_ + 1 >= file_.size()) {
                position_ = file_.size();
                return !ended(glyph, "inside the points of");
            }
            const size_t offset = position_;
            // Coordinates are stored as unsigned bytes with a bias added, so taking it off gives
            // values on both sides of the origin.
            const int x = file_[position_++] - formats::POINT_BIAS;
            const int y = file_[position_++] - formats::POINT_BIAS;
            const int squared = x * x + y * y;
            // Squares are compared, so the test is exact in integers and a point right on the
            // limit passes; the root is taken only for the message.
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
                // The number comes from an unsigned byte, so only the upper end needs a test. It
                // is held against the count in the file, even when that count is itself over the
                // limit.
                if (point >= points) check_point_index(glyph, k, point, points, offset);
            }
        }
        return true;
    }

    // A glyph with no points gets its own wording, as the range would otherwise read "points 0 to
    // -1". For the space glyph the message adds what the demo does with the missing point, but the
    // finding still counts.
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

// Turns a count of decoded bytes into a place in the picture: one plane's worth plus 5 gives part
// 1, "second", at byte 5. The count must be below four planes, or `part` runs past the array; the
// byte named is one of the plane, not of the file.
std::string plane_text(size_t decoded) {
    const size_t part = decoded / formats::LOGO_PLANE_BYTES;
    return "plane " + std::to_string(formats::plane_of_file_part(part)) + " (the file's " +
           std::array<const char*, 4>{"first", "second", "third", "fourth"}[part] +
           ") at its byte " + std::to_string(decoded % formats::LOGO_PLANE_BYTES);
}

// A name other than the two listed gets the logos' summary.
std::string summary_for(std::string_view name) {
    if (name == "ZEP.QX1") return "64 glyphs";
    if (name == "ZEP.QX2") return "360 angles";
    return "four planes";
}

}  // namespace

std::vector<Finding> check_font_file(std::span<const uint8_t> read, uint64_t file_size) {
    return FontChecker(read, file_size).run();
}

std::vector<Finding> check_font_file(std::span<const uint8_t> file) {
    return check_font_file(file, file.size());
}

std::vector<Finding> check_rotation_file(std::span<const uint8_t> file) {
    return check_rotation_file(file, file.size());
}

// Anything past the table's size is cut off first, so callers may pass a whole file or just its
// start; file_size alone decides whether bytes are left over.
std::vector<Finding> check_rotation_file(std::span<const uint8_t> read, uint64_t file_size) {
    const std::span<const uint8_t> file =
        read.first(std::min<size_t>(read.size(), formats::ROTATION_FILE_BYTES));
    std::vector<Finding> findings;
    if (file.size() < formats::ROTATION_FILE_BYTES) {
        // The number of complete entries is also the first angle that is cut: a header, 10 whole
        // records and one byte more give 10, and the message names 10 degrees. The header test
        // keeps the unsigned subtraction from wrapping.
        const size_t whole =
            file.size() < formats::ROTATION_HEADER_BYTES
                ? 0
                : (file.size() - formats::ROTATION_HEADER_BYTES) / formats::ROTATION_RECORD_BYTES;
        findings.push_back(
            {file.size(), file.size() < formats::ROTATION_HEADER_BYTES
                              ? std::string("the file ends inside its 4-byte header; every "
                                            "angle reads as -257 and glyphs are drawn scaled")
                              : "the file ends inside the entry for " + std::to_string(whole) +
                                    " degrees; from there on the table reads -257 and glyphs "
                                    "leaning that far are drawn wrong"});
    }
    size_t out_of_range = 0;
    for (size_t angle = 0; angle < static_cast<size_t>(formats::ROTATION_ANGLES); ++angle) {
        const size_t offset =
            formats::ROTATION_HEADER_BYTES + angle * formats::ROTATION_RECORD_BYTES;
        // The cut entry was reported above, so the loop just stops at it.
        if (offset + formats::ROTATION_RECORD_BYTES > file.size()) break;
        for (size_t half = 0; half < 2; ++half) {
            const size_t at = offset + 2 * half;
            // Low byte first, then taken as signed: 18h FCh makes FC18h, which is -1000 and still
            // in range.
            const auto value = static_cast<int16_t>(file[at] | (file[at + 1] << 8));
            if (value >= -ROTATION_VALUE_LIMIT && value <= ROTATION_VALUE_LIMIT) continue;
            // The counter goes on past the listed ones to feed the summary below. Seven bad values
            // give four findings and one that says "3 more".
            if (++out_of_range <= ROTATION_VALUES_LISTED) {
                findings.push_back({at, std::string(half == 0 ? "sine" : "cosine") + " of " +
                                            std::to_string(angle) + " degrees is " +
                                            std::to_string(value) +
                                            ", outside -1000 to 1000: glyphs are drawn scaled"});
            }
        }
    }
    if (out_of_range > ROTATION_VALUES_LISTED) {
        findings.push_back({std::nullopt, std::to_string(out_of_range - ROTATION_VALUES_LISTED) +
                                              " more values outside -1000 to 1000"});
    }
    if (file_size > formats::ROTATION_FILE_BYTES) {
        findings.push_back(
            {formats::ROTATION_FILE_BYTES, bytes_text(file_size - formats::ROTATION_FILE_BYTES) +
                                               " after the 360th entry are not read"});
    }
    return findings;
}

std::vector<Finding> check_logo_file(std::span<const uint8_t> file) {
    return check_logo_decoding(decode_logo(file), file.size());
}

// The three tests are independent, and their offsets are places in the packed file, while the
// plane and byte in the first message are places in the decoded picture.
std::vector<Finding> check_logo_decoding(const LogoDecoding& decoding, uint64_t file_size) {
    std::vector<Finding> findings;
    if (decoding.ended_early) {
        // What the decoder had produced when the input ran out, taken from a full frame, is the
        // part the demo fills.
        const size_t missing = formats::LOGO_FRAME_BYTES - decoding.decoded_at_end;
        findings.push_back({decoding.bytes_used,
                            "the file ends " +
                                std::string(decoding.ended_in_run ? "inside a run, " : "") + "in " +
                                plane_text(decoding.decoded_at_end) +
                                ": it decodes to less than four planes, and the demo fills the "
                                "other " +
                                bytes_text(missing) + " with FFh"});
    }
    if (decoding.overrun_bytes > 0) {
        findings.push_back(
            {decoding.overrun_offset, "the run here reaches " + bytes_text(decoding.overrun_bytes) +
                                          " past the fourth plane, which reach no plane"});
    }
    if (decoding.bytes_used < file_size) {
        findings.push_back({decoding.bytes_used, bytes_text(file_size - decoding.bytes_used) +
                                                     " after the fourth plane are not read"});
    }
    return findings;
}

// Gives nullopt if the file does not open; a file that opens but is damaged still gives a
// decoding, with its faults noted inside. The file table is local, so no handle outlives the call.
std::optional<LogoDecoding> decode_logo_as_demo(const std::filesystem::path& directory,
                                                std::string_view name) {
    pc::dos::FileTable table;
    DosFile file(table, directory, name);
    if (!file.is_open()) return std::nullopt;
    return file.decode_logo();
}

std::vector<FileReport> check_data_set(const std::filesystem::path& directory) {
    std::vector<FileReport> reports;
    pc::dos::FileTable table;
    for (const auto& data_file : DATA_FILES) {
        FileReport report;
        report.name = std::string(data_file.report_name);
        // Declared inside the loop, so the file is closed before the next one is opened, and
        // before the shared table goes.
        DosFile file(table, directory, data_file.open_name);
        if (!file.is_open()) {
            // A missing file keeps its default size and gets no summary; format_report prints
            // neither when there are findings.
            report.findings.push_back({std::nullopt, "missing: the demo stops at start-up"});
        } else {
            report.present = true;
            report.size = file.size();
            report.summary = summary_for(data_file.report_name);
            report.findings = data_file.check(file);
        }
        reports.push_back(std::move(report));
    }
    return reports;
}

// A file without findings takes one "ok" line, and one with findings takes a line for each and no
// summary.
std::string format_report(const std::vector<FileReport>& reports) {
    std::string text;
    for (const auto& report : reports) {
        if (report.findings.empty()) {
            text += report.name + ": " + bytes_text(report.size) + ", " + report.summary + ": ok\n";
            continue;
        }
        for (const auto& finding : report.findings) {
            text += report.name + ": ";
            // Tests whether an offset is there, not its value, so a finding at byte 0 keeps its
            // "byte 0: ".
            if (finding.offset) text += "byte " + std::to_string(*finding.offset) + ": ";
            text += finding.message + "\n";
        }
    }
    return text;
}

// Counts findings, not faults: a missing file adds one, and so does the rotation table's summary
// line, however many values it stands for.
size_t finding_count(const std::vector<FileReport>& reports) {
    size_t count = 0;
    for (const auto& report : reports) count += report.findings.size();
    return count;
}

}  // namespace checks
