// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "maker/font_letters.hpp"

#include <string>

#include "dataset/font_check.hpp"
#include "errors/errors.hpp"

namespace maker {

namespace {

// The length of the record at `at`, or 0 when the bytes end inside it.
size_t record_length(std::span<const uint8_t> bytes, size_t at) {
    // A record is a point count, two bytes a point, a segment count, then two bytes a segment.
    // With 3 points and 2 segments the second count lies at offset 7 and the record is 12 bytes
    // long. The smallest whole record has two zero counts and takes 2 bytes, so 0 is free to mean
    // that the bytes end too early.
    if (at >= bytes.size()) return 0;
    const size_t points = bytes[at];
    const size_t segment_count_at = at + 1 + 2 * points;
    if (segment_count_at >= bytes.size()) return 0;
    const size_t end = segment_count_at + 1 + 2 * size_t{bytes[segment_count_at]};
    return end <= bytes.size() ? end - at : 0;
}

}  // namespace

GlyphRecords glyph_records(std::span<const uint8_t> font_file) {
    GlyphRecords records;
    // The records lie back to back with no index, so a glyph's start is known only by adding up
    // the lengths before it. Bytes after the last record are not looked at.
    size_t at = formats::FONT_HEADER_BYTES;
    for (size_t glyph = 0; glyph < records.size(); ++glyph) {
        const size_t length = record_length(font_file, at);
        if (length == 0) {
            throw errors::InputError("the font file ends inside glyph " + std::to_string(glyph));
        }
        records[glyph].assign(font_file.begin() + static_cast<std::ptrdiff_t>(at),
                              font_file.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    }
    return records;
}

std::vector<SharedLetter> changed_letters(std::span<const uint8_t> builtin,
                                          std::span<const uint8_t> font_file) {
    const GlyphRecords base = glyph_records(builtin);
    const GlyphRecords own = glyph_records(font_file);
    std::vector<SharedLetter> letters;
    for (size_t glyph = 0; glyph < own.size(); ++glyph) {
        // Records are compared as raw bytes, counts included, and the letters come out in
        // ascending glyph order. Two equal fonts give an empty list.
        if (own[glyph] != base[glyph]) letters.push_back({static_cast<int>(glyph), own[glyph]});
    }
    return letters;
}

files::Bytes font_with_letters(std::span<const uint8_t> builtin,
                               std::span<const SharedLetter> letters) {
    GlyphRecords records = glyph_records(builtin);
    for (const SharedLetter& letter : letters) {
        // The record must fill its bytes exactly: a surplus byte would shift the start of the
        // glyphs after it once the records are joined. The range test comes first because the
        // number is used as an index below. If a glyph is listed twice, the later letter wins.
        if (letter.glyph < 0 || letter.glyph >= formats::FONT_GLYPHS ||
            record_length(letter.record, 0) != letter.record.size()) {
            throw errors::InputError("the link's letters are damaged: glyph " +
                                     std::to_string(letter.glyph) + " is not whole");
        }
        records[static_cast<size_t>(letter.glyph)] = letter.record;
    }
    // The header comes from the format's constant, and the records follow in glyph order, the
    // layout that glyph_records walks.
    files::Bytes font(formats::FONT_FILE_HEADER.begin(), formats::FONT_FILE_HEADER.end());
    for (const files::Bytes& record : records)
        font.insert(font.end(), record.begin(), record.end());
    // The limits are checked on the joined file, so the unchanged glyphs are covered too. Only the
    // first finding reaches the message.
    const auto findings = dataset::check_font_file(font);
    if (!findings.empty()) {
        throw errors::InputError("the link's letters break the font's limits: " +
                                 findings.front().message);
    }
    return font;
}

}  // namespace maker
