// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "maker/share_link.hpp"

#include <array>
#include <variant>

#include "dataset/font_check.hpp"
#include "errors/errors.hpp"
#include "formats/font_format.hpp"
#include "maker/deflate_bytes.hpp"
#include "maker/logo_word.hpp"

namespace maker {

namespace {

// Converts a ShareLink to the text after a link's # and back. Writing deflates the text and the
// letters and spells them in base64url, while the speed stays a plain number and the logo word is
// form-encoded. Reading splits the fragment into raw fields first, then decodes each through its
// own reader, which checks size, encoding and content before the value reaches the result. A
// fragment without shared content gives std::nullopt; a field that breaks a rule throws
// errors::InputError, so no half-read link is returned.
constexpr std::string_view BASE64URL =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// A text's UTF-8 takes at most four bytes a character.
constexpr size_t MAX_TEXT_BYTES = MAX_LINK_TEXT_CHARS * 4;
// The most bytes the letters can take: every glyph changed, each with its
// number and the longest record the font's limits allow.
constexpr size_t MAX_LETTERS_BYTES =
    size_t{formats::FONT_GLYPHS} *
    (1 + 2 + 2 * size_t{formats::GLYPH_POINT_LIMIT} + 2 * size_t{formats::GLYPH_SEGMENT_LIMIT});
constexpr size_t MAX_SPEED_DIGITS = 2;

// Callers pass the rest of a sentence that starts with "the link". Being [[noreturn]], it lets
// them use a checked value straight after the test, with no else branch.
[[noreturn]] void refuse(const std::string& why) {
    throw errors::InputError("the link " + why);
}

// Bytes enter `bits` from the right and leave six at a time from the top; stale high bits are
// masked off or shifted out. The single byte 0xFF gives 63, then its last two bits padded to 48:
// "_w". No = padding is written.
std::string to_base64url(std::span<const uint8_t> bytes) {
    std::string out;
    uint32_t bits = 0;
    int held = 0;
    for (const uint8_t byte : bytes) {
        bits = (bits << 8) | byte;
        held += 8;
        while (held >= 6) {
            held -= 6;
            out += BASE64URL[(bits >> held) & 0x3F];
        }
    }
    // Two or four bits can be left here; they are moved to the top of a last six-bit group and
    // filled with zeros.
    if (held > 0) out += BASE64URL[(bits << (6 - held)) & 0x3F];
    return out;
}

// The reverse of to_base64url: a character's position in BASE64URL is its value. `field` only
// names the culprit in the messages.
files::Bytes from_base64url(std::string_view text, std::string_view field) {
    files::Bytes out;
    uint32_t bits = 0;
    int held = 0;
    for (const char c : text) {
        const size_t value = BASE64URL.find(c);
        if (value == std::string_view::npos) {
            refuse("is damaged: its " + std::string(field) +
                   " has characters that base64url has not");
        }
        bits = (bits << 6) | static_cast<uint32_t>(value);
        held += 6;
        if (held >= 8) {
            held -= 8;
            out.push_back(static_cast<uint8_t>(bits >> held));
        }
    }
    // Six bits still held means one character beyond a multiple of four, which cannot make a byte.
    // Two or four left-over bits are the normal fill of the last group and are dropped: "_w" gives
    // 0xFF and leaves four.
    if (held >= 6) {
        refuse("is damaged: its " + std::string(field) +
               " is not whole (perhaps it was cut short when it was copied)");
    }
    return out;
}

// `limit` bounds the unpacked size, since a short packed field can inflate to a very long one.
// Both problem branches end in refuse, so the std::get at the end finds bytes.
files::Bytes unpack(std::string_view packed, std::string_view field, size_t limit) {
    const files::Bytes bytes = from_base64url(packed, field);
    auto unpacked = inflate_bytes(bytes, limit);
    if (const auto* problem = std::get_if<InflateProblem>(&unpacked)) {
        if (*problem == InflateProblem::TooLong) {
            refuse("is damaged: its " + std::string(field) + " unpacks to more than " +
                   std::to_string(limit) + " bytes");
        }
        refuse("is damaged: its " + std::string(field) +
               " does not unpack (perhaps it was cut short when it was copied)");
    }
    return std::get<files::Bytes>(std::move(unpacked));
}

// Code points of UTF-8 that is whole and has no surrogates or overlong forms;
// std::nullopt for anything else.
std::optional<size_t> utf8_characters(std::string_view text) {
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++characters) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead < 0x80                   ? 1
                              : lead >= 0xC2 && lead < 0xE0 ? 2
                              : lead >= 0xE0 && lead < 0xF0 ? 3
                              : lead >= 0xF0 && lead < 0xF5 ? 4
                                                            : 0;
        if (length == 0 || i + length > text.size()) return std::nullopt;
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for two, three or four bytes.
        // E2 82 AC starts as 2 and ends as 0x20AC.
        uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            code = (code << 6) | (next & 0x3F);
        }
        // Indexed by length: the smallest code point that needs so many bytes. E0 80 AF decodes to
        // 0x2F, below 0x800, and is rejected as overlong.
        constexpr std::array<uint32_t, 5> SMALLEST{0, 0, 0x80, 0x800, 0x10000};
        if (code < SMALLEST[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) {
            return std::nullopt;
        }
        i += length;
    }
    return characters;
}

std::string read_text(std::string_view packed) {
    const files::Bytes bytes = unpack(packed, "text", MAX_TEXT_BYTES);
    std::string text(bytes.begin(), bytes.end());
    const auto characters = utf8_characters(text);
    if (!characters) refuse("is damaged: its text is not UTF-8");
    // The byte limit alone is not enough: a text of one-byte characters can be four times too long
    // and still pass it.
    if (*characters > MAX_LINK_TEXT_CHARS) {
        refuse("has a text too long for the demo (" + std::to_string(*characters) +
               " characters, at most " + std::to_string(MAX_LINK_TEXT_CHARS) + ")");
    }
    return text;
}

int read_speed(std::string_view text) {
    const bool digits = !text.empty() && text.size() <= MAX_SPEED_DIGITS &&
                        text.find_first_not_of("0123456789") == std::string_view::npos;
    // The digit and length tests come first so that std::stoi can neither throw nor overflow. Any
    // other text becomes -1, which the range test refuses as long as MIN_LINK_SPEED is not
    // negative. "07" reads as 7.
    const int speed = digits ? std::stoi(std::string(text)) : -1;
    if (speed < MIN_LINK_SPEED || speed > MAX_LINK_SPEED) {
        refuse("is damaged: its speed is not a whole number from " +
               std::to_string(MIN_LINK_SPEED) + " to " + std::to_string(MAX_LINK_SPEED));
    }
    return speed;
}

std::vector<SharedLetter> read_letters(std::string_view packed) {
    const files::Bytes bytes = unpack(packed, "letters", MAX_LETTERS_BYTES);
    std::vector<SharedLetter> letters;
    size_t at = 0;
    while (at < bytes.size()) {
        const int glyph = bytes[at];
        // Strictly rising numbers also rule out duplicates, and the merge into the font below
        // relies on that order.
        if (glyph >= formats::FONT_GLYPHS || (!letters.empty() && glyph <= letters.back().glyph)) {
            refuse("is damaged: its letters are not glyphs 0 to 63 in order");
        }
        // count, points, count, segments; a count too large for the font is
        // left to its check, which names the glyph.
        size_t end = at + 1;
        // Each pass steps over one count byte and its two-byte entries. For the bytes 5, 1, x, y,
        // 0, `end` goes from 1 to 4 to 5, so the record is the four bytes after the glyph number.
        // The count must be in bounds before it is read.
        for (int list = 0; list < 2; ++list) {
            if (end >= bytes.size()) refuse("is damaged: its letters are cut short");
            end += 1 + 2 * size_t{bytes[end]};
        }
        // The second list may still run past the data; ending exactly at its end is fine. This
        // must hold before the iterators below are formed.
        if (end > bytes.size()) refuse("is damaged: its letters are cut short");
        letters.push_back({glyph, files::Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(at + 1),
                                               bytes.begin() + static_cast<std::ptrdiff_t>(end))});
        at = end;
    }
    // Held to the font's limits on their own, every other glyph empty, so
    // that a link is refused whole before anything is made of it.
    files::Bytes font(formats::FONT_FILE_HEADER.begin(), formats::FONT_FILE_HEADER.end());
    // `next` walks the sorted letters once alongside the glyph numbers; a glyph the link leaves
    // out gets two zero counts, no points and no segments.
    size_t next = 0;
    for (int glyph = 0; glyph < formats::FONT_GLYPHS; ++glyph) {
        if (next < letters.size() && letters[next].glyph == glyph) {
            font.insert(font.end(), letters[next].record.begin(), letters[next].record.end());
            ++next;
        } else {
            font.insert(font.end(), {0, 0});
        }
    }
    const auto findings = dataset::check_font_file(font);
    if (!findings.empty()) {
        throw errors::InputError("the link's letters break the font's limits: " +
                                 findings.front().message);
    }
    return letters;
}

// A field's value as URLSearchParams reads it: + a space, %XX a byte.
std::string form_decoded(std::string_view value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '+') {
            out += ' ';
        } else if (value[i] == '%') {
            constexpr std::string_view HEX = "0123456789ABCDEF0123456789abcdef";
            // Both digits must lie inside the value, so "%4" at its end is refused. HEX lists the
            // digits twice to accept either case: 'a' is found at 26, and 26 % 16 is 10.
            const size_t high = i + 2 < value.size() ? HEX.find(value[i + 1]) : std::string::npos;
            const size_t low =
                high != std::string::npos ? HEX.find(value[i + 2]) : std::string::npos;
            if (low == std::string::npos)
                refuse("is damaged: a % in it is not followed by two hex digits");
            out += static_cast<char>(((high % 16) << 4) | (low % 16));
            i += 2;
        } else {
            out += value[i];
        }
    }
    return out;
}

// The inverse of form_decoded. A literal + has to be escaped because a bare one reads back as a
// space: "A B+" becomes "A+B%2B".
std::string form_encoded(std::string_view word) {
    std::string out;
    for (const char c : word) {
        if (c == ' ') {
            out += '+';
        } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                   c == '!') {
            out += c;
        } else {
            constexpr std::string_view HEX = "0123456789ABCDEF";
            const auto code = static_cast<unsigned char>(c);
            out += '%';
            out += HEX[code >> 4];
            out += HEX[code & 0xF];
        }
    }
    return out;
}

}  // namespace

// The base64url values go in as they are, since that alphabet has no &, =, + or %. The letters
// must already be in rising glyph order with whole records, or read_letters will refuse the
// result. A logo word that cannot be drawn throws from logo_word.
std::string share_fragment(const ShareLink& link) {
    std::string fragment;
    const auto add = [&](std::string_view key, const std::string& value) {
        fragment += (fragment.empty() ? "" : "&") + std::string(key) + "=" + value;
    };
    if (link.text) {
        const std::string& text = *link.text;
        add("text", to_base64url(deflate_bytes(
                        {reinterpret_cast<const uint8_t*>(text.data()), text.size()})));
    }
    add("speed", std::to_string(link.speed));
    if (!link.letters.empty()) {
        files::Bytes letters;
        for (const SharedLetter& letter : link.letters) {
            letters.push_back(static_cast<uint8_t>(letter.glyph));
            letters.insert(letters.end(), letter.record.begin(), letter.record.end());
        }
        add("letters", to_base64url(deflate_bytes(letters)));
    }
    if (link.logo_word) add("logo", form_encoded(logo_word(*link.logo_word)));
    return fragment;
}

// Takes a whole link or just its fragment: without a # the entire string is read as fields. The
// length is checked before any decoding.
std::optional<ShareLink> read_share_link(std::string_view link) {
    const size_t hash = link.find('#');
    const std::string_view fragment = hash == std::string_view::npos ? link : link.substr(hash + 1);
    if (fragment.empty()) return std::nullopt;
    if (fragment.size() > MAX_FRAGMENT_CHARS) {
        refuse("is too long (" + std::to_string(fragment.size()) +
               " characters after the #, at most " + std::to_string(MAX_FRAGMENT_CHARS) + ")");
    }
    // Each field as URLSearchParams.get finds it: the first of its name.
    std::optional<std::string_view> text, speed, letters, logo;
    size_t start = 0;
    // `<=` lets a trailing & yield one last empty field; `end` at the fragment's size then pushes
    // `start` past it and stops the loop.
    while (start <= fragment.size()) {
        const size_t end = std::min(fragment.find('&', start), fragment.size());
        const std::string_view field = fragment.substr(start, end - start);
        const size_t equals = field.find('=');
        const std::string_view key = field.substr(0, equals);
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view() : field.substr(equals + 1);
        // A filled slot is kept, so "speed=3&speed=5" reads 3. A name without = counts as present
        // with an empty value, and unknown names are ignored.
        for (auto& [name, slot] : {std::pair{"text", &text}, std::pair{"speed", &speed},
                                   std::pair{"letters", &letters}, std::pair{"logo", &logo}}) {
            if (key == name && !*slot) *slot = value;
        }
        start = end + 1;
    }
    // A speed alone shares nothing, so it is not even checked here. Without a speed field,
    // ShareLink's own default stands.
    if (!text && !letters && !logo) return std::nullopt;
    ShareLink shared;
    if (speed) shared.speed = read_speed(*speed);
    if (text) shared.text = read_text(*text);
    if (letters) shared.letters = read_letters(*letters);
    if (logo) {
        // logo_word's message speaks of the logo word alone; rethrowing it through refuse tells
        // the reader that the link is at fault.
        try {
            shared.logo_word = logo_word(form_decoded(*logo));
        } catch (const errors::InputError& error) {
            refuse("is damaged: " + std::string(error.what()));
        }
    }
    return shared;
}

}  // namespace maker
