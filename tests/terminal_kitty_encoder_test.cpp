// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// The kitty graphics commands as kitty 0.26 reads them: an edit too large
// for one chunk carries its keys on every chunk, a transmission's follow-on
// chunks carry only m and q, the payload compressed (o=z) only where that
// takes fewer bytes, and the pixels the edit carries are the changed ones.
#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "pc/screen_picture.hpp"
#include "terminal/kitty_encoder.hpp"

namespace {

using terminal::KittyEncoder;

// Checks the encoder's output by parsing it back: commands splits the byte stream into keys and
// payloads, and from_base64 recovers the payload bytes. Each test renders a picture once, changes
// part of it and renders again, because the second call is the one that yields an edit. The same
// encoder must serve both renders, and the output is cleared in between so that only the edit is
// parsed.
struct Command {
    std::map<std::string, std::string> keys;
    std::string payload;
};

// The graphics commands in `bytes`, in order.
std::vector<Command> commands(std::string_view bytes) {
    std::vector<Command> found;
    for (size_t at = bytes.find("\x1b_G"); at != std::string_view::npos;
         at = bytes.find("\x1b_G", at)) {
        const size_t end = bytes.find("\x1b\\", at);
        const std::string_view body = bytes.substr(at + 3, end - at - 3);
        // A command without a semicolon is all keys: the position is capped at the body's length
        // and the payload stays empty.
        const size_t semicolon = std::min(body.find(';'), body.size());
        Command command;
        std::string_view keys = body.substr(0, semicolon);
        while (!keys.empty()) {
            const size_t comma = std::min(keys.find(','), keys.size());
            const std::string_view pair = keys.substr(0, comma);
            const size_t equals = pair.find('=');
            command.keys[std::string(pair.substr(0, equals))] =
                std::string(pair.substr(equals + 1));
            // The last pair has no comma after it, so comma + 1 would pass the end; the cap
            // empties the view and ends the loop.
            keys.remove_prefix(std::min(comma + 1, keys.size()));
        }
        if (semicolon < body.size()) command.payload = std::string(body.substr(semicolon + 1));
        found.push_back(command);
        at = end;
    }
    return found;
}

constexpr std::string_view BASE64 =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Collects six bits a character and gives out a byte whenever eight are waiting. For "/w==" the
// values 63 and 48 make 12 bits, 4080; shifted right by 4 that is 255, and the four bits left over
// are dropped.
std::vector<uint8_t> from_base64(std::string_view text) {
    std::vector<uint8_t> bytes;
    uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        const size_t at = BASE64.find(c);
        if (at == std::string_view::npos) continue;  // padding
        // Old bits fall off the top of the unsigned value, which does no harm as the byte is taken
        // from the lowest ones.
        bits = bits << 6 | static_cast<uint32_t>(at);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes.push_back(static_cast<uint8_t>(bits >> count));
        }
    }
    return bytes;
}

// Noise in the 16 colours over the rectangle, from `seed`.
void noise(pc::Picture& picture, int left, int top, int right, int bottom, unsigned seed) {
    std::mt19937 random(seed);
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            picture[static_cast<size_t>(y) * pc::SCREEN_WIDTH + x] =
                static_cast<uint8_t>(random() & 0x0F);
        }
    }
}

TEST(KittyEncoder, EveryChunkOfALargeEditCarriesItsKeys) {
    KittyEncoder encoder;
    encoder.fit(100, 37, {9, 20});
    pc::Picture picture{};
    // Random colours carry four bits a pixel, so 64,000 pixels need about 32,000 bytes even when
    // compressed, which forces several chunks.
    noise(picture, 0, 0, pc::SCREEN_WIDTH, pc::SCREEN_HEIGHT, 1);
    std::string out;
    encoder.render(picture, out);
    const std::vector<Command> whole = commands(out);
    ASSERT_GT(whole.size(), 1U) << "the whole picture takes more than one chunk";
    EXPECT_EQ(whole.front().keys.at("a"), "T");
    for (size_t i = 1; i < whole.size(); ++i) {
        EXPECT_EQ(whole[i].keys.count("a"), 0U) << "a transmission's chunk " << i;
        // m=1 says that more chunks follow; only the last has 0.
        EXPECT_EQ(whole[i].keys.at("m"), i + 1 < whole.size() ? "1" : "0");
    }

    // A 100 x 60 rectangle changes: more than one chunk of edit, far less
    // than the whole picture.
    noise(picture, 40, 30, 140, 90, 2);
    out.clear();
    encoder.render(picture, out);
    const std::vector<Command> edit = commands(out);
    ASSERT_GT(edit.size(), 1U);
    std::string payload;
    for (size_t i = 0; i < edit.size(); ++i) {
        const Command& chunk = edit[i];
        EXPECT_LE(chunk.payload.size(), KittyEncoder::CHUNK_BYTES);
        EXPECT_EQ(chunk.keys.at("m"), i + 1 < edit.size() ? "1" : "0") << "chunk " << i;
        for (const char* key : {"a", "i", "x", "y", "s", "v", "f", "r", "X"}) {
            // The count is asserted first because at() throws on a missing key.
            ASSERT_EQ(chunk.keys.count(key), 1U) << "chunk " << i << " lacks " << key;
            EXPECT_EQ(chunk.keys.at(key), edit.front().keys.at(key)) << key;
        }
        // The chunks are joined before decoding, since the compressed data is one stream running
        // across them.
        payload += chunk.payload;
    }
    const Command& first = edit.front();
    EXPECT_EQ(first.keys.at("a"), "f");
    // The noise ran from 40 to 140 across and 30 to 90 down, ends excluded, hence 100 by 60. About
    // one pixel in 16 keeps its colour by chance, but the expected bounds only need a change
    // somewhere along each edge, and the fixed seed makes that repeatable.
    EXPECT_EQ(first.keys.at("x"), "40");
    EXPECT_EQ(first.keys.at("y"), "30");
    EXPECT_EQ(first.keys.at("s"), "100");
    EXPECT_EQ(first.keys.at("v"), "60");
    // The rectangle's pixels, compressed where that paid.
    std::vector<uint8_t> data = from_base64(payload);
    if (first.keys.count("o") == 1) {
        EXPECT_EQ(first.keys.at("o"), "z");
        std::vector<uint8_t> raw(100 * 60 * 3);
        // Goes in as the room available, 18,000 bytes, and comes back as the bytes written; data
        // that unpacks to more makes uncompress fail.
        uLongf size = static_cast<uLongf>(raw.size());
        ASSERT_EQ(uncompress(raw.data(), &size, data.data(), static_cast<uLong>(data.size())),
                  Z_OK);
        EXPECT_LT(data.size(), raw.size());
        data = raw;
    }
    // Asserted, not just expected, because the loop below indexes data without further checks.
    ASSERT_EQ(data.size(), 100U * 60U * 3U);
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 100; ++x) {
            const pc::Rgb& colour =
                pc::DEFAULT_PALETTE[picture[static_cast<size_t>(30 + y) * pc::SCREEN_WIDTH + 40 +
                                            x]];
            // The payload counts from the rectangle's corner, the picture from the screen's: x 2,
            // y 1 is byte 306 of the data and pixel 31 * 320 + 42 = 9962 of the picture.
            const size_t at = (static_cast<size_t>(y) * 100 + x) * 3;
            ASSERT_EQ(data[at], colour.r);
            ASSERT_EQ(data[at + 1], colour.g);
            ASSERT_EQ(data[at + 2], colour.b);
        }
    }
}

// One changed pixel is sent raw: compressed it would take more bytes.
TEST(KittyEncoder, CompressesOnlyWhereThatTakesFewerBytes) {
    KittyEncoder encoder;
    encoder.fit(100, 37, {9, 20});
    pc::Picture picture{};
    std::string out;
    // Gives the encoder the blank picture, so that the next render differs from it in one pixel.
    encoder.render(picture, out);
    picture[5 * pc::SCREEN_WIDTH + 7] = 15;
    out.clear();
    encoder.render(picture, out);
    const std::vector<Command> edit = commands(out);
    ASSERT_EQ(edit.size(), 1U);
    EXPECT_EQ(edit[0].keys.count("o"), 0U);
    // One white pixel is three bytes raw, while a zlib stream spends six on its header and
    // checksum alone.
    EXPECT_EQ(from_base64(edit[0].payload), (std::vector<uint8_t>{255, 255, 255}));
}

}  // namespace
