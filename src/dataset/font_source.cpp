// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "dataset/font_source.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <span>

#include "dataset/glyph_names.hpp"
#include "files/quoted_text.hpp"

namespace dataset {

namespace {

// Turns the text source of a font into a FontDesign and a FontDesign into the bytes of a font
// file. parse_font_source hands numbered lines to FontParser, which acts on the first word of each
// and throws errors::InputError at the first mistake. Points go straight into the font, while
// segments wait in the current block until the next glyph line or the end of the text closes it.
// finish must come last: it closes the final block and refuses a font with glyphs left undefined.
// font_file_bytes relies on the limits enforced while parsing.
std::string at_line(const std::string& source_name, int line) {
    return files::quoted_text(source_name) + ":" + std::to_string(line) + ": ";
}

// Runs of blanks separate words and give no empty ones. The words are views into the text and are
// valid only as long as it is.
std::vector<std::string_view> split_words(std::string_view text) {
    std::vector<std::string_view> words;
    size_t position = 0;
    while (position < text.size()) {
        while (position < text.size() && (text[position] == ' ' || text[position] == '\t')) {
            ++position;
        }
        const size_t start = position;
        while (position < text.size() && text[position] != ' ' && text[position] != '\t') {
            ++position;
        }
        if (position > start) words.push_back(text.substr(start, position - start));
    }
    return words;
}

// std::from_chars does not accept a leading plus, so it is skipped first; a plus alone then leaves
// nothing and is refused. The whole text must be used up: 12 is taken, 12x is not, nor is a number
// too large for int.
std::optional<int> parse_integer(std::string_view text) {
    if (text.empty()) return std::nullopt;
    size_t start = text.front() == '+' ? 1 : 0;
    int value = 0;
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc{} || end != last || first == last) return std::nullopt;
    return value;
}

// Keeps the source line with the segment, because its point numbers are tested later, when the
// parser has already moved on to another line.
struct PendingSegment {
    DesignSegment segment;
    int line;
};

struct GlyphBlock {
    // A negative index means that no glyph block is open.
    int index = -1;
    int line = 0;
    std::vector<PendingSegment> segments;
};

class FontParser {
  public:
    explicit FontParser(const std::string& source_name) : source_name_(source_name) {}

    void line(int number, std::string_view text) {
        // The comment goes before the text is split, so a semicolon ends the line even inside a
        // word: 0,1;2 reads as 0,1.
        if (const size_t comment = text.find(';'); comment != std::string_view::npos) {
            text = text.substr(0, comment);
        }
        // Lines are cut at the newline, so a file with CRLF endings leaves a carriage return that
        // would otherwise stick to the last word.
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        const auto words = split_words(text);
        if (words.empty()) return;
        const std::string_view keyword = words.front();
        const std::span<const std::string_view> arguments(words.data() + 1, words.size() - 1);
        if (keyword == "glyph") {
            start_glyph(number, arguments);
        } else if (keyword == "points") {
            add_points(number, arguments);
        } else if (keyword == "lines") {
            add_lines(number, arguments);
        } else {
            fail(number, "unknown word '" + files::quoted_text(keyword) +
                             "' (a line starts with glyph, points or lines)");
        }
    }

    FontDesign finish() {
        // Nothing in the source marks the end of a block, so the last one is still open here and
        // its segments are untested.
        finish_glyph();
        std::vector<int> missing;
        for (int index = 0; index < formats::FONT_GLYPHS; ++index) {
            if (defined_at_[static_cast<size_t>(index)] == 0) missing.push_back(index);
        }
        if (!missing.empty()) {
            std::string list;
            // Names at most four glyphs and counts the rest: with 6 missing, the message says 58
            // of 64 are defined, lists four and adds "and 2 more".
            for (size_t i = 0; i < missing.size() && i < 4; ++i) {
                list += (i == 0 ? "" : ", ") + dataset::glyph_label(missing[i]);
            }
            if (missing.size() > 4) list += " and " + std::to_string(missing.size() - 4) + " more";
            throw errors::InputError(files::quoted_text(source_name_) + ": " +
                                     std::to_string(formats::FONT_GLYPHS - missing.size()) +
                                     " of " + std::to_string(formats::FONT_GLYPHS) +
                                     " glyphs defined; missing " + list);
        }
        return font_;
    }

  private:
    [[noreturn]] void fail(int line, const std::string& message) const {
        throw errors::InputError(at_line(source_name_, line) + message);
    }

    // Must come before any use of glyph(), which turns the index into an array position without
    // testing it.
    void require_glyph(int line, std::string_view keyword) const {
        if (current_.index < 0) {
            fail(line, std::string(keyword) + " before the first glyph line");
        }
    }

    DesignGlyph& glyph() { return font_[static_cast<size_t>(current_.index)]; }
    std::string label() const { return "glyph " + dataset::glyph_label(current_.index); }

    void start_glyph(int line, std::span<const std::string_view> arguments) {
        // Closes the previous block first, so a bad segment there is reported before any mistake
        // on this line.
        finish_glyph();
        if (arguments.size() != 1) {
            fail(line, "glyph takes one name: a character of the font, space, or #0 to #63");
        }
        const auto index = dataset::glyph_for_name(arguments.front());
        if (!index) {
            fail(line, "'" + files::quoted_text(arguments.front()) +
                           "' is no glyph of the font (use one of its characters, space, or "
                           "#0 to #63)");
        }
        // Holds the line of the first definition, with 0 for none; that works because lines are
        // numbered from 1. The test is by index, so two different names for one glyph also clash.
        int& defined_at = defined_at_[static_cast<size_t>(*index)];
        if (defined_at != 0) {
            fail(line, "glyph " + dataset::glyph_label(*index) +
                           " is defined twice (first at line " + std::to_string(defined_at) + ")");
        }
        defined_at = line;
        current_ = GlyphBlock{*index, line, {}};
    }

    void add_points(int line, std::span<const std::string_view> arguments) {
        require_glyph(line, "points");
        for (const std::string_view word : arguments) {
            // Splits at the first comma. In 3,4,5 the second part is 4,5, which parse_integer
            // refuses because it does not use up the whole text.
            const size_t comma = word.find(',');
            const auto x = comma == std::string_view::npos ? std::nullopt
                                                           : parse_integer(word.substr(0, comma));
            const auto y = comma == std::string_view::npos ? std::nullopt
                                                           : parse_integer(word.substr(comma + 1));
            if (!x || !y) {
                fail(line,
                     "'" + files::quoted_text(word) + "' is not a point x,y (two whole numbers)");
            }
            auto& points = glyph().points;
            // The size before the point is added is the number it will get, so numbering runs on
            // over several points lines of one block.
            const int number = static_cast<int>(points.size());
            const std::string point = "point " + std::to_string(number) + " (" +
                                      std::to_string(*x) + "," + std::to_string(*y) + ") of " +
                                      label();
            if (number >= formats::GLYPH_POINT_LIMIT) {
                fail(line, label() + " has more than " +
                               std::to_string(formats::GLYPH_POINT_LIMIT) + " points");
            }
            if (*x < formats::COORDINATE_MIN || *y < formats::COORDINATE_MIN) {
                fail(line, point + " lies below " + std::to_string(formats::COORDINATE_MIN) +
                               ", the smallest coordinate the file can hold");
            }
            const long squared = long{*x} * *x + long{*y} * *y;
            // The distance from the origin bounds the coordinates upwards as well, where the test
            // above covers only the lower side. The point 3,4 gives 25, a distance of 5.0.
            if (squared > long{formats::POINT_RADIUS_LIMIT} * formats::POINT_RADIUS_LIMIT) {
                char distance[32];
                std::snprintf(distance, sizeof distance, "%.1f",
                              std::sqrt(static_cast<double>(squared)));
                fail(line, point + " lies " + distance + " units from the origin; at most " +
                               std::to_string(formats::POINT_RADIUS_LIMIT) +
                               " keep the turn in range");
            }
            points.push_back(DesignPoint{*x, *y});
        }
    }

    // Each word is a chain whose neighbours are joined: 0-1-2 becomes the segments 0-1 and 1-2. A
    // single number joins nothing and is refused.
    void add_lines(int line, std::span<const std::string_view> arguments) {
        require_glyph(line, "lines");
        for (const std::string_view word : arguments) {
            std::vector<int> chain;
            size_t start = 0;
            bool valid = true;
            while (valid) {
                const size_t dash = word.find('-', start);
                // Without a further dash the length is a huge number, which substr cuts down to
                // the rest of the word.
                const std::string_view part = word.substr(start, dash - start);
                const auto number =
                    part.empty() || part.front() == '+' ? std::nullopt : parse_integer(part);
                if (!number) {
                    valid = false;
                    break;
                }
                chain.push_back(*number);
                if (dash == std::string_view::npos) break;
                start = dash + 1;
            }
            if (!valid || chain.size() < 2) {
                fail(line, "'" + files::quoted_text(word) +
                               "' is not a chain of point numbers like 0-1 or 0-1-2");
            }
            for (size_t i = 0; i + 1 < chain.size(); ++i) {
                // Tested for each segment, since one long chain can pass the limit midway; earlier
                // lines of the same block count too.
                if (current_.segments.size() >= static_cast<size_t>(formats::GLYPH_SEGMENT_LIMIT)) {
                    fail(line, label() + " has more than " +
                                   std::to_string(formats::GLYPH_SEGMENT_LIMIT) + " segments");
                }
                current_.segments.push_back({DesignSegment{chain[i], chain[i + 1]}, line});
            }
        }
    }

    // Point numbers are checked once the block is complete, so that a block
    // may give its lines before its points.
    void finish_glyph() {
        // The first glyph line arrives here with no block open, as does the end of a source
        // without any glyph.
        if (current_.index < 0) return;
        auto& target = glyph();
        const int count = static_cast<int>(target.points.size());
        for (const auto& pending : current_.segments) {
            for (const int end : {pending.segment.first, pending.segment.second}) {
                if (end >= count) {
                    const std::string range =
                        count == 0 ? "it has no points"
                                   : "its points are 0 to " + std::to_string(count - 1);
                    fail(pending.line, "segment " + std::to_string(pending.segment.first) + "-" +
                                           std::to_string(pending.segment.second) + " of " +
                                           label() + " uses point " + std::to_string(end) +
                                           ", but " + range);
                }
            }
            // Reached only when both ends name existing points, so the font never receives a
            // segment that failed the test.
            target.segments.push_back(pending.segment);
        }
        // Marks the block as closed, so that its segments cannot be added a second time.
        current_ = GlyphBlock{};
    }

    std::string source_name_;
    FontDesign font_{};
    std::array<int, formats::FONT_GLYPHS> defined_at_{};
    GlyphBlock current_;
};

}  // namespace

FontDesign parse_font_source(std::string_view text, const std::string& source_name) {
    FontParser parser(source_name);
    int number = 1;
    size_t start = 0;
    // The bound includes the end of the text, so an empty text or one that ends in a newline gives
    // a last empty line, which the parser ignores.
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        const std::string_view line = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        parser.line(number, line);
        if (end == std::string_view::npos) break;
        start = end + 1;
        ++number;
    }
    return parser.finish();
}

// Writes the header, then for each glyph in index order a point count, the biased points, a
// segment count and the segment ends. Each value becomes one byte and the casts would silently
// drop higher bits, so a design built in another way must keep the parser's limits.
files::Bytes font_file_bytes(const FontDesign& font) {
    files::Bytes bytes(formats::FONT_FILE_HEADER.begin(), formats::FONT_FILE_HEADER.end());
    for (const auto& glyph : font) {
        bytes.push_back(static_cast<uint8_t>(glyph.points.size()));
        for (const auto& point : glyph.points) {
            bytes.push_back(static_cast<uint8_t>(point.x + formats::POINT_BIAS));
            bytes.push_back(static_cast<uint8_t>(point.y + formats::POINT_BIAS));
        }
        bytes.push_back(static_cast<uint8_t>(glyph.segments.size()));
        for (const auto& segment : glyph.segments) {
            bytes.push_back(static_cast<uint8_t>(segment.first));
            bytes.push_back(static_cast<uint8_t>(segment.second));
        }
    }
    return bytes;
}

}  // namespace dataset
