// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The share link's codec and what a link shows: a link gives back what was
// put in it, links made before the letters and the logo (packed by the
// browsers' zlib deflate) still read, every damaged or hostile link is one
// line naming its fault, and the data set a link stands for has its letters
// and logo in place of the built-in ones.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dataset/font_source.hpp"
#include "dataset/logo_codec.hpp"
#include "demo/driver/driver.hpp"
#include "errors/errors.hpp"
#include "formats/font_format.hpp"
#include "formats/scroll_text_format.hpp"
#include "maker/font_letters.hpp"
#include "maker/link_show.hpp"
#include "maker/logo_word.hpp"
#include "maker/share_link.hpp"
#include "tools/default_data.hpp"

namespace {

// zlib itself (as the browsers' CompressionStream("deflate") writes) and
// base64url, written here the plain way, to make links as the page made them.
std::string zlib_base64url(const std::string& text, int level = Z_BEST_COMPRESSION) {
    // compressBound is the worst case for this input, so compress2 cannot run out of room. It
    // reads size as the capacity and leaves the real length there, which the resize below depends
    // on.
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::vector<Bytef> packed(size);
    EXPECT_EQ(compress2(packed.data(), &size, reinterpret_cast<const Bytef*>(text.data()),
                        static_cast<uLong>(text.size()), level),
              Z_OK);
    packed.resize(size);
    static const char* ALPHABET =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    for (size_t i = 0; i < packed.size(); i += 3) {
        // Three bytes fill 24 bits, the first one highest. Bytes past the end count as zero, so
        // the last group can be cut into sixes like the others.
        const uint32_t chunk = (uint32_t{packed[i]} << 16) |
                               (i + 1 < packed.size() ? uint32_t{packed[i + 1]} << 8 : 0) |
                               (i + 2 < packed.size() ? uint32_t{packed[i + 2]} : 0);
        // The count of characters follows the bytes left, with no = padding: one byte gives 1 * 4
        // / 3 + 1 = 2, two give 3, and three or more are held at 4.
        const size_t chars = std::min<size_t>(4, (packed.size() - i) * 4 / 3 + 1);
        for (size_t k = 0; k < chars; ++k) out += ALPHABET[(chunk >> (18 - 6 * k)) & 0x3F];
    }
    return out;
}

// The tests rely on the order of this set: file 0 is the font, and files 2 to 5 are the four logo
// frames.
std::vector<files::Bytes> builtin_set() {
    std::vector<files::Bytes> set;
    for (auto& file : tools::default_data_set({})) set.push_back(std::move(file.bytes));
    return set;
}

// The record of a square glyph of `points` corners (at most 16 used).
files::Bytes square_record(int points, int segments) {
    // A record is the point count, an x and a y for each point, the segment count, then two point
    // indices for each segment. square_record(4, 4) is therefore 1 + 8 + 1 + 8 = 18 bytes.
    files::Bytes record{static_cast<uint8_t>(points)};
    for (int j = 0; j < points; ++j) {
        // Coordinates are stored with 15 added, so the corners 10 units either side of the origin
        // become 5 and 25. Four points give (5,5), (25,5), (5,25) and (25,25), and further points
        // repeat these.
        record.push_back(static_cast<uint8_t>(15 + (j % 2 == 0 ? -10 : 10)));
        record.push_back(static_cast<uint8_t>(15 + (j % 4 < 2 ? -10 : 10)));
    }
    record.push_back(static_cast<uint8_t>(segments));
    for (int k = 0; k < segments; ++k) {
        // The index wraps, so with four points the fourth segment runs from 3 back to 0. With no
        // points the divisor becomes 1, which avoids a division by zero.
        record.push_back(static_cast<uint8_t>(k % (points == 0 ? 1 : points)));
        record.push_back(static_cast<uint8_t>((k + 1) % (points == 0 ? 1 : points)));
    }
    return record;
}

TEST(ShareLink, GivesBackWhatWasPutInIt) {
    maker::ShareLink full;
    full.text = "HAPPY BIRTHDAY \xC3\x84 \xE2\x89\x88   ";  // trailing spaces, Ä and ≈
    full.speed = 32;
    // 16 points is the most a glyph may have; the damaged-link test uses 17 to go one over.
    full.letters = {{1, square_record(4, 4)}, {33, square_record(16, 8)}};
    full.logo_word = "ANNA 2027!";
    maker::ShareLink text_only;
    text_only.text = std::string(3000, 'A') + "z";
    text_only.speed = 0;
    maker::ShareLink logo_only;
    // A bare + in a logo word reads as a space (see the #logo=+++ case further down), so a real
    // plus comes back only if the writer escapes it.
    logo_only.logo_word = "K+?";
    for (const maker::ShareLink& link : {full, text_only, logo_only}) {
        const std::string fragment = maker::share_fragment(link);
        EXPECT_EQ(fragment.find_first_not_of(
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_=&.!%+"),
                  std::string::npos)
            << fragment;
        EXPECT_EQ(maker::read_share_link("#" + fragment), link) << fragment;
        EXPECT_EQ(maker::read_share_link("zep/index.html#" + fragment), link) << fragment;
    }
    // A repetitive text packs far below its length
    EXPECT_LT(maker::share_fragment(text_only).size(), 100u);
}

TEST(ShareLink, ReadsTheLinksThePageMadeBeforeLettersAndLogo) {
    // The spaces before "az" also end the \x85 escape: a hex escape takes in all hex digits that
    // follow it, and a is one.
    const std::string text = "HELLO FROM A FRIEND \xC3\x85  az";
    // Different levels may pack the same text into different bytes, so the reader must not depend
    // on the output of one level.
    for (const int level : {Z_BEST_SPEED, Z_DEFAULT_COMPRESSION, Z_BEST_COMPRESSION}) {
        const auto link =
            maker::read_share_link("#text=" + zlib_base64url(text, level) + "&speed=7");
        // This has to be an ASSERT, since the lines below dereference the optional.
        ASSERT_TRUE(link);
        EXPECT_EQ(link->text, text);
        EXPECT_EQ(link->speed, 7);
        EXPECT_TRUE(link->letters.empty());
        EXPECT_FALSE(link->logo_word);
    }
    // Without a speed, the demo's own
    EXPECT_EQ(maker::read_share_link("#text=" + zlib_base64url("Az"))->speed, 5);
}

TEST(ShareLink, SharesNothingWithoutTextLettersOrLogo) {
    // These return an empty optional instead of throwing: no fragment, a speed with nothing to
    // apply it to, unknown keys and empty parts are not damage.
    for (const char* link : {"", "#", "zep/index.html", "#speed=3", "#other=1&more", "#&&"}) {
        EXPECT_FALSE(maker::read_share_link(link)) << link;
    }
}

TEST(ShareLink, ADamagedOrHostileLinkIsOneLineThatSaysWhy) {
    // HELLOz packs to 14 bytes, which is 19 characters. Cutting 6 leaves 13, and a lone character
    // after three groups of four cannot hold a byte. Cutting 8 leaves 11, which decodes to 8 whole
    // bytes, so the fault shows only when unpacking.
    const std::string good = zlib_base64url("HELLOz");
    const std::string too_many_characters = zlib_base64url(std::string(65537, 'A'));
    // Two limits are tried apart: 65537 characters still unpack and are then refused as a text,
    // while 400000 go over the limit on unpacking itself.
    const std::string bomb = zlib_base64url(std::string(400000, 'A'));
    // The bytes FF and FE occur nowhere in valid UTF-8.
    const std::string not_utf8 = zlib_base64url("\xFF\xFE");
    const auto letters = [](const files::Bytes& payload) {
        // Built from a range and not from a C string, so that zero bytes in the payload stay in.
        const std::string text(payload.begin(), payload.end());
        return "#letters=" + zlib_base64url(text);
    };
    // In the letters' payload each record follows a byte with its glyph number.
    files::Bytes seventeen_points{1};
    const files::Bytes seventeen = square_record(17, 1);
    seventeen_points.insert(seventeen_points.end(), seventeen.begin(), seventeen.end());
    files::Bytes out_of_order{5};
    const files::Bytes square = square_record(4, 4);
    out_of_order.insert(out_of_order.end(), square.begin(), square.end());
    out_of_order.push_back(2);
    out_of_order.insert(out_of_order.end(), square.begin(), square.end());
    // Glyph 1 has two points, (15,15) and (20,20), and one segment from point 0 to point 5, where
    // only 0 and 1 exist.
    files::Bytes bad_index{1, 2, 15, 15, 20, 20, 1, 0, 5};
    // The second point has x = 55, which is 40 units from the origin once the 15 is taken off.
    files::Bytes far_point{1, 2, 15, 15, 15 + 40, 15, 1, 0, 1};
    // Each case pairs a link with a part of its message. The length counted there includes the
    // key: "text=" and 200001 characters make 200006. In {1, 4, 1, 2}, glyph 1 announces four
    // points but brings the coordinates of one.
    const struct {
        std::string link;
        std::string says;
    } CASES[] = {
        {"#text=" + good.substr(0, good.size() - 6), "(perhaps it was cut short"},
        {"#text=" + good.substr(0, good.size() - 8), "does not unpack (perhaps it was cut short"},
        {"#text=" + good + "*", "has characters that base64url has not"},
        {"#text=A", "is not whole (perhaps it was cut short"},
        {"#text=" + good + "&speed=33", "speed is not a whole number from 0 to 32"},
        {"#text=" + good + "&speed=-1", "speed is not a whole number"},
        {"#text=" + good + "&speed=005", "speed is not a whole number"},
        {"#text=" + good + "&speed=", "speed is not a whole number"},
        {"#text=" + not_utf8, "its text is not UTF-8"},
        {"#text=" + too_many_characters, "text too long for the demo (65537 characters"},
        {"#text=" + bomb, "unpacks to more than"},
        {"#text=" + std::string(200001, 'A'), "is too long (200006 characters after the #"},
        {letters(seventeen_points), "letters break the font's limits: glyph 1"},
        {letters(bad_index), "uses point 5"},
        {letters(far_point), "units from the origin"},
        {letters(out_of_order), "not glyphs 0 to 63 in order"},
        {letters({64, 0, 0}), "not glyphs 0 to 63 in order"},
        {letters({1, 4, 1, 2}), "letters are cut short"},
        {"#logo=H%C3%A9", "the logo word has a character, which the logo cannot draw"},
        {"#logo=abc%2", "a % in it is not followed by two hex digits"},
        {"#logo=ABCDEFGHIJK", "11 characters, more than the 10 that fit"},
        {"#logo=+++", "the logo word is empty"},
        {"#logo=", "the logo word is empty"},
    };
    for (const auto& [link, says] : CASES) {
        try {
            maker::read_share_link(link);
            ADD_FAILURE() << link.substr(0, 80) << " was taken";
        } catch (const errors::InputError& error) {
            const std::string message = error.what();
            // Searching backwards from position 0 can match only at the start, so this checks a
            // prefix.
            EXPECT_EQ(message.rfind("the link", 0), 0u) << message;
            EXPECT_NE(message.find(says), std::string::npos) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }
}

TEST(LinkShow, HasTheLinksTextSpeedLettersAndLogoInPlaceOfTheBuiltInOnes) {
    const std::vector<files::Bytes> builtin = builtin_set();
    maker::ShareLink link;
    link.text = "HI  ";
    link.speed = 8;
    link.letters = {{1, square_record(4, 4)}};
    link.logo_word = "ab";
    const maker::LinkShow show = maker::link_show(link, builtin);
    // The text exactly as typed, then the restart z, then the NUL
    EXPECT_EQ(show.text, (std::vector<uint8_t>{'H', 'I', ' ', ' ', 'z', 0}));
    // The link asks for speed 8 and the demo starts at 5, hence three presses, one a frame.
    EXPECT_EQ(show.keys, "0:+,1:+,2:+");
    // Glyph 1 (A) is the link's; every other glyph is the built-in one
    const auto own = maker::glyph_records(show.data[0]);
    const auto base = maker::glyph_records(builtin[0]);
    for (size_t glyph = 0; glyph < own.size(); ++glyph) {
        EXPECT_EQ(own[glyph], glyph == 1 ? square_record(4, 4) : base[glyph]) << glyph;
    }
    EXPECT_EQ(show.data[1], builtin[1]);
    // The link's word was "ab"; it is drawn in capitals.
    const auto frames = maker::logo_frames("AB");
    for (size_t frame = 0; frame < 4; ++frame) {
        EXPECT_EQ(show.data[2 + frame],
                  dataset::encode_logo(dataset::planes_from_picture(frames[frame])));
        // Without this, a link_show that left the built-in logo alone would pass if both pictures
        // encoded alike.
        EXPECT_NE(show.data[2 + frame], builtin[2 + frame]);
    }
    // A text that ends with z keeps it as its only z; slower speeds press -
    maker::ShareLink slow;
    slow.text = "GOz";
    slow.speed = 3;
    const maker::LinkShow slow_show = maker::link_show(slow, builtin);
    EXPECT_EQ(slow_show.text, (std::vector<uint8_t>{'G', 'O', 'z', 0}));
    EXPECT_EQ(slow_show.keys, "0:-,1:-");
    // Without a text: the built-in one; the built-in word: the built-in logo
    maker::ShareLink logo;
    logo.logo_word = maker::BUILTIN_LOGO_WORD;
    const maker::LinkShow logo_show = maker::link_show(logo, builtin);
    EXPECT_TRUE(logo_show.text.empty());
    EXPECT_EQ(logo_show.keys, "");
    for (size_t file = 0; file < builtin.size(); ++file)
        EXPECT_EQ(logo_show.data[file], builtin[file]);
}

TEST(SpeedKeyScript, ReachesEverySpeedByOneKeyAFrameFromTheStartSpeed) {
    // The one script of a speed: the page's runs and exports and the zip's
    // README take it from here.
    EXPECT_EQ(maker::speed_key_script(demo::START_SCROLL_SPEED), "");
    EXPECT_EQ(maker::speed_key_script(demo::START_SCROLL_SPEED + 3), "0:+,1:+,2:+");
    EXPECT_EQ(maker::speed_key_script(demo::START_SCROLL_SPEED - 2), "0:-,1:-");
    for (const int speed : {0, static_cast<int>(demo::MAX_SCROLL_SPEED)}) {
        const std::string script = maker::speed_key_script(speed);
        const int steps = speed - demo::START_SCROLL_SPEED;
        const std::string key = steps > 0 ? "+" : "-";
        std::string want;
        // Presses begin at frame 0 and take one frame each, so speed 0, five below the start,
        // wants 0:-,1:-,2:-,3:-,4:-.
        for (int frame = 0; frame < std::abs(steps); ++frame) {
            want += (frame == 0 ? "" : ",") + std::to_string(frame) + ":" + key;
        }
        EXPECT_EQ(script, want) << "speed " << speed;
    }
}

TEST(LinkShow, RefusesATextTooLongForTheDemo) {
    maker::ShareLink link;
    link.text = std::string(formats::MAX_TEXT_BYTES, 'A');
    EXPECT_THROW(maker::link_show(link, builtin_set()), errors::InputError);
    link.text = std::string(formats::MAX_TEXT_BYTES - 1, 'A');
    // The limit counts the added z but not the NUL: MAX_TEXT_BYTES - 1 letters and the z just fit,
    // and the NUL makes the size MAX_TEXT_BYTES + 1.
    EXPECT_EQ(maker::link_show(link, builtin_set()).text.size(), formats::MAX_TEXT_BYTES + 1);
}

TEST(FontLetters, AreTheGlyphsThatDifferFromTheBuiltInFont) {
    const files::Bytes builtin = tools::default_font_file();
    EXPECT_TRUE(maker::changed_letters(builtin, builtin).empty());
    const auto source = tools::embedded::font_source();
    std::string text(source.begin(), source.end());
    const std::string a_points =
        "points -12,15 -12,-9 -6,-15 4,-15 10,-9 10,15 -6,-14 4,-14 -12,1 10,1 -12,2 10,2";
    // If the built-in A is ever redrawn, this stops the test here, before replace is called with a
    // position that does not exist.
    ASSERT_NE(text.find(a_points), std::string::npos);
    // Only the x of the first point changes, from -12 to -10, which is enough to make glyph 1
    // count as changed.
    text.replace(
        text.find(a_points), a_points.size(),
        "points -10,15 -12,-9 -6,-15 4,-15 10,-9 10,15 -6,-14 4,-14 -12,1 10,1 -12,2 10,2");
    const files::Bytes own = dataset::font_file_bytes(dataset::parse_font_source(text, "own.zft"));
    const auto letters = maker::changed_letters(builtin, own);
    ASSERT_EQ(letters.size(), 1u);
    EXPECT_EQ(letters[0].glyph, 1);
    // The two functions are inverses: the built-in font with the changed letters put back in is
    // the user's font to the byte.
    EXPECT_EQ(maker::font_with_letters(builtin, letters), own);
}

TEST(LogoWord, TakesCapitalsDigitsAndSignsUpToTheLogosWidth) {
    EXPECT_EQ(maker::logo_word("anna 2027!"), "ANNA 2027!");
    EXPECT_EQ(maker::logo_word("K-M?N+O.P"), "K-M?N+O.P");
    // In turn: empty, nothing but spaces, a sign the logo lacks, eleven characters, and a letter
    // outside ASCII.
    for (const char* bad : {"", "   ", "A_B", "ABCDEFGHIJK", "\xC3\x84"}) {
        EXPECT_THROW(maker::logo_word(bad), errors::InputError) << bad;
    }
    // Every character a word may have draws something but the space, and
    // the longest word stays inside the picture
    for (const char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!-.?+")) {
        const auto blank = maker::logo_frames(" " + std::string(1, c) + " ");
        const auto wide = maker::logo_frames(std::string(1, c) + std::string(1, c));
        EXPECT_NE(blank[0], maker::logo_frames("- -")[0]) << c;
        EXPECT_NE(wide[0], blank[0]) << c;
    }
    // Ten characters is the longest word taken. Colour 0 in the first and last column of each row
    // shows that the letters reach neither edge.
    const auto longest = maker::logo_frames("WWWWWWWWWW");
    for (int y = 0; y < pc::SCREEN_HEIGHT; ++y) {
        EXPECT_EQ(longest[0][static_cast<size_t>(y * pc::SCREEN_WIDTH)], 0) << y;
        EXPECT_EQ(longest[0][static_cast<size_t>(y * pc::SCREEN_WIDTH + pc::SCREEN_WIDTH - 1)], 0)
            << y;
    }
}

}  // namespace
