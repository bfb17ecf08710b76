/*
 * Translates readable font text into the bytes of a font file, and maps glyph numbers to
 * characters and text bytes through one table. parse_font_source hands numbered lines to a
 * FontParser, which stores points in the design at once but holds segments back until their glyph
 * block ends. Its finish() closes the last block and insists that no glyph is missing. The first
 * mistake ends the parse with an InputError. font_file_bytes checks nothing itself and relies on
 * the limits the parser enforces.
 */
#include "tools/font_source.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <span>

#include "files/quoted_text.hpp"

namespace tools {

namespace {

// The characters of the font in glyph order, as the scroll text spells them
// in code page 437 and as the font source spells them in UTF-8. Glyphs 56 to
// 63 have no character of their own; a text reaches them through the bytes
// that the reader maps by "byte - 64" (x, y and { | } ~ DEL).
struct GlyphCharacter {
    std::string_view utf8;
    int text_byte;  // -1: no byte shows this glyph
};

// The position in this array is the glyph number, so the order must match the font file: 'A' is 1,
// '0' is 33, and byte 0x78 (120) reaches glyph 120 - 64 = 56.
constexpr std::array<GlyphCharacter, formats::FONT_GLYPHS> GLYPH_CHARACTERS{{
    {" ", 0x20},      {"A", 'A'},  {"B", 'B'},       {"C", 'C'},       {"D", 'D'},
    {"E", 'E'},       {"F", 'F'},  {"G", 'G'},       {"H", 'H'},       {"I", 'I'},
    {"J", 'J'},       {"K", 'K'},  {"L", 'L'},       {"M", 'M'},       {"N", 'N'},
    {"O", 'O'},       {"P", 'P'},  {"Q", 'Q'},       {"R", 'R'},       {"S", 'S'},
    {"T", 'T'},       {"U", 'U'},  {"V", 'V'},       {"W", 'W'},       {"X", 'X'},
    {"Y", 'Y'},       {"Z", 'Z'},  {"\u00C4", 0x8E}, {"\u00D6", 0x99}, {"\u00C5", 0x8F},
    {".", '.'},       {",", ','},  {"!", '!'},       {"0", '0'},       {"1", '1'},
    {"2", '2'},       {"3", '3'},  {"4", '4'},       {"5", '5'},       {"6", '6'},
    {"7", '7'},       {"8", '8'},  {"9", '9'},       {"+", '+'},       {"-", '-'},
    {"?", '?'},       {"/", '/'},  {"*", '*'},       {"\u00B1", 0xF1}, {"\u2248", 0xF7},
    {"\u2261", 0xF0}, {"'", '\''}, {":", ':'},       {"(", '('},       {")", ')'},
    {"\"", '"'},      {"", 0x78},  {"", 0x79},       {"", -1},         {"", 0x7B},
    {"", 0x7C},       {"", 0x7D},  {"", 0x7E},       {"", 0x7F},
}};

std::string at_line(const std::string& source_name, int line) {
    return files::quoted_text(source_name) + ":" + std::to_string(line) + ": ";
}

// The words are views into `text` and are valid only as long as its characters are. Runs of blanks
// count as one separator.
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
        // Trailing blanks leave an empty word here, which is dropped.
        if (position > start) words.push_back(text.substr(start, position - start));
    }
    return words;
}

// Accepts the text only if all of it is one number that fits an int: "12a", "" and "+" give
// nullopt, as does an overflow.
std::optional<int> parse_integer(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // std::from_chars takes a minus sign but no plus sign, so a plus is stepped over by hand.
    size_t start = text.front() == '+' ? 1 : 0;
    int value = 0;
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc{} || end != last || first == last) return std::nullopt;
    return value;
}

// Remembers the line a segment came from, because its point numbers are checked later and an error
// should still name that line.
struct PendingSegment {
    DesignSegment segment;
    int line;
};

// The glyph being read. An index of -1 means that no block is open.
struct GlyphBlock {
    int index = -1;
    int line = 0;
    std::vector<PendingSegment> segments;
};

// Reads the source line by line. Call line() in file order with numbers from 1 up, then finish()
// once.
class FontParser {
  public:
    explicit FontParser(const std::string& source_name) : source_name_(source_name) {}

    void line(int number, std::string_view text) {
        // A semicolon starts a comment anywhere in a line. The font has no semicolon glyph, so
        // this cannot cut off a glyph's name.
        if (const size_t comment = text.find(';'); comment != std::string_view::npos) {
            text = text.substr(0, comment);
        }
        // Lines are split at the newline alone, so a file with CR LF endings still has its CR
        // here; left in place it would become part of the last word.
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        const auto words = split_words(text);
        if (words.empty()) return;
        const std::string_view keyword = words.front();
        // Empty for a keyword that stands alone: `points` or `lines` with nothing after it adds
        // nothing, while `glyph` is refused.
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
        // No further glyph line follows the last block, so its segments are checked and stored
        // here.
        finish_glyph();
        std::vector<int> missing;
        for (int index = 0; index < formats::FONT_GLYPHS; ++index) {
            if (defined_at_[static_cast<size_t>(index)] == 0) missing.push_back(index);
        }
        if (!missing.empty()) {
            std::string list;
            // At most four names are listed: with seven glyphs missing the message says 57 of 64
            // are defined, names four and ends with "and 3 more".
            for (size_t i = 0; i < missing.size() && i < 4; ++i) {
                list += (i == 0 ? "" : ", ") + glyph_label(missing[i]);
            }
            if (missing.size() > 4) list += " and " + std::to_string(missing.size() - 4) + " more";
            throw files::InputError(files::quoted_text(source_name_) + ": " +
                                    std::to_string(formats::FONT_GLYPHS - missing.size()) + " of " +
                                    std::to_string(formats::FONT_GLYPHS) +
                                    " glyphs defined; missing " + list);
        }
        return font_;
    }

  private:
    [[noreturn]] void fail(int line, const std::string& message) const {
        throw files::InputError(at_line(source_name_, line) + message);
    }

    // Must come before glyph() is used, since an index of -1 would reach outside the font.
    void require_glyph(int line, std::string_view keyword) const {
        if (current_.index < 0) {
            fail(line, std::string(keyword) + " before the first glyph line");
        }
    }

    DesignGlyph& glyph() { return font_[static_cast<size_t>(current_.index)]; }
    std::string label() const { return "glyph " + glyph_label(current_.index); }

    void start_glyph(int line, std::span<const std::string_view> arguments) {
        // Closes the previous block first, so its mistakes are reported before those of this line.
        finish_glyph();
        if (arguments.size() != 1) {
            fail(line, "glyph takes one name: a character of the font, space, or #0 to #63");
        }
        const auto index = glyph_for_name(arguments.front());
        if (!index) {
            fail(line, "'" + files::quoted_text(arguments.front()) +
                           "' is no glyph of the font (use one of its characters, space, or "
                           "#0 to #63)");
        }
        // Keyed by glyph number rather than spelling, so `glyph A` followed by `glyph #1` counts
        // as a duplicate.
        int& defined_at = defined_at_[static_cast<size_t>(*index)];
        if (defined_at != 0) {
            fail(line, "glyph " + glyph_label(*index) + " is defined twice (first at line " +
                           std::to_string(defined_at) + ")");
        }
        defined_at = line;
        current_ = GlyphBlock{*index, line, {}};
    }

    // Points are numbered from 0 in the order given, and the numbering runs on when a glyph has
    // several `points` lines.
    void add_points(int line, std::span<const std::string_view> arguments) {
        require_glyph(line, "points");
        for (const std::string_view word : arguments) {
            // The first comma divides the word. "1,2,3" fails because "2,3" is no number, and "3,
            // 4" fails because the blank makes it two words.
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
            const int number = static_cast<int>(points.size());
            const std::string point = "point " + std::to_string(number) + " (" +
                                      std::to_string(*x) + "," + std::to_string(*y) + ") of " +
                                      label();
            // Checked before the point is stored, so a glyph may hold exactly the limit.
            if (number >= formats::GLYPH_POINT_LIMIT) {
                fail(line, label() + " has more than " +
                               std::to_string(formats::GLYPH_POINT_LIMIT) + " points");
            }
            if (*x < formats::COORDINATE_MIN || *y < formats::COORDINATE_MIN) {
                fail(line, point + " lies below " + std::to_string(formats::COORDINATE_MIN) +
                               ", the smallest coordinate the file can hold");
            }
            // Squares are compared, so the test needs no rounding: (30,40) gives 900 + 1600 =
            // 2500. The root, 50.0, is taken only for the error message.
            const long squared = long{*x} * *x + long{*y} * *y;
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

    // Each word is a chain that joins neighbouring numbers: "0-1-2" becomes the segments 0-1 and
    // 1-2. Points may still be missing at this stage.
    void add_lines(int line, std::span<const std::string_view> arguments) {
        require_glyph(line, "lines");
        for (const std::string_view word : arguments) {
            std::vector<int> chain;
            size_t start = 0;
            bool valid = true;
            while (valid) {
                const size_t dash = word.find('-', start);
                // For the last number `dash` is npos, and the large count that results makes
                // substr run to the end of the word.
                const std::string_view part = word.substr(start, dash - start);
                // The dash is the separator, so no number can be negative; "-1", "0--1" and "0-"
                // all produce an empty part and are refused.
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
                // Tested for each segment, as a single chain can cross the limit partway through.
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
        // Nothing is open at the first glyph line, nor at the end of a text without glyphs.
        if (current_.index < 0) return;
        auto& target = glyph();
        const int count = static_cast<int>(target.points.size());
        for (const auto& pending : current_.segments) {
            for (const int end : {pending.segment.first, pending.segment.second}) {
                // Only the upper end needs a test because add_lines lets no negative number
                // through. With three points, 2 is the last number allowed.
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
            target.segments.push_back(pending.segment);
        }
        // Marks the block as closed, so its segments cannot be added a second time.
        current_ = GlyphBlock{};
    }

    std::string source_name_;
    FontDesign font_{};
    // Line where each glyph was defined; 0 means not yet, which works because lines are counted
    // from 1.
    std::array<int, formats::FONT_GLYPHS> defined_at_{};
    GlyphBlock current_;
};

}  // namespace

// For a valid index this gives a spelling that glyph_for_name turns back into the same number:
// "space", "A" or "#56". An index out of range still yields a "#" text for messages, but that one
// is not accepted back.
std::string glyph_name(int index) {
    if (index < 0 || index >= formats::FONT_GLYPHS) return "#" + std::to_string(index);
    if (index == 0) return "space";
    const std::string_view utf8 = GLYPH_CHARACTERS[static_cast<size_t>(index)].utf8;
    if (utf8.empty()) return "#" + std::to_string(index);
    return std::string(utf8);
}

// Quotes go around real characters only: 'A', but space and #56 stay bare.
std::string glyph_label(int index) {
    const std::string name = glyph_name(index);
    if (index > 0 && index < formats::FONT_GLYPHS &&
        !GLYPH_CHARACTERS[static_cast<size_t>(index)].utf8.empty()) {
        return "'" + name + "'";
    }
    return name;
}

std::optional<int> glyph_for_name(std::string_view name) {
    if (name == "space") return 0;
    if (name.size() > 1 && name.front() == '#') {
        const auto number = parse_integer(name.substr(1));
        // The sign test refuses "#+5", which parse_integer alone would accept.
        if (number && *number >= 0 && *number < formats::FONT_GLYPHS && name[1] != '+')
            return *number;
        return std::nullopt;
    }
    // Starts at 1 because glyph 0 goes by the word "space"; a blank separates words and could not
    // be given as a name.
    for (int index = 1; index < formats::FONT_GLYPHS; ++index) {
        const std::string_view utf8 = GLYPH_CHARACTERS[static_cast<size_t>(index)].utf8;
        // Glyphs without a character have an empty spelling, which must not match an empty name.
        if (!utf8.empty() && utf8 == name) return index;
    }
    return std::nullopt;
}

std::optional<uint8_t> glyph_text_byte(int index) {
    if (index < 0 || index >= formats::FONT_GLYPHS) return std::nullopt;
    const int byte = GLYPH_CHARACTERS[static_cast<size_t>(index)].text_byte;
    if (byte < 0) return std::nullopt;
    return static_cast<uint8_t>(byte);
}

std::optional<std::string_view> text_byte_as_utf8(uint8_t byte) {
    // Static storage, so that the view returned stays valid after the call.
    static constexpr std::array<char, 95> PRINTABLE = [] {
        std::array<char, 95> characters{};
        for (size_t i = 0; i < characters.size(); ++i) characters[i] = static_cast<char>(0x20 + i);
        return characters;
    }();
    if (byte >= 0x20 && byte < 0x7F) return std::string_view(&PRINTABLE[byte - 0x20u], 1);
    for (const auto& character : GLYPH_CHARACTERS) {
        if (character.text_byte == byte && !character.utf8.empty()) return character.utf8;
    }
    return std::nullopt;
}

FontDesign parse_font_source(std::string_view text, const std::string& source_name) {
    FontParser parser(source_name);
    int number = 1;
    size_t start = 0;
    // With <= an empty text still counts as one line, and a final newline is followed by an empty
    // one; the parser ignores both.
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

// After the header each glyph is a point count, its x and y bytes, a segment count and pairs of
// point numbers. A triangle takes 1 + 6 + 1 + 6 = 14 bytes. No glyph number is written, so the
// order of `font` alone tells which glyph is which.
files::Bytes font_file_bytes(const FontDesign& font) {
    files::Bytes bytes(formats::FONT_FILE_HEADER.begin(), formats::FONT_FILE_HEADER.end());
    for (const auto& glyph : font) {
        bytes.push_back(static_cast<uint8_t>(glyph.points.size()));
        for (const auto& point : glyph.points) {
            // The bias shifts negative coordinates into the range of an unsigned byte; the cast
            // would silently wrap a value outside it.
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

}  // namespace tools
