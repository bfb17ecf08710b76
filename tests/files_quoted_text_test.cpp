// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// User text in messages: whatever bytes a key script, a file name or a font
// source holds, the message stays one line that neither moves the cursor
// nor colours the terminal, and every escape stands for one thing.
#include "files/quoted_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Quoting {
    const char* what;
    std::string text;
    std::string quoted;
};

const Quoting QUOTINGS[] = {
    {"plain text stays", "data/ZEP.QX1 40:+", "data/ZEP.QX1 40:+"},
    {"line ends and tabs", "a\nb\r\tc", "a\\nb\\r\\tc"},
    {"a colour sequence", "\x1b[31mred", "\\e[31mred"},
    {"other controls and DEL", std::string("\0\x07\x1f\x7f", 4), "\\x00\\x07\\x1F\\x7F"},
    {"a backslash is doubled", "C:\\n", "C:\\\\n"},
    {"UTF-8 letters stay", "\xC3\x84rger \xE2\x89\x88 \xF0\x9F\x98\x80",
     "\xC3\x84rger \xE2\x89\x88 \xF0\x9F\x98\x80"},
    {"a C1 control (CSI)",
     "\xC2\x9B"
     "2J",
     "\\xC2\\x9B2J"},
    {"bytes that are no UTF-8", "\xFF\xC3 \xE2\x89", "\\xFF\\xC3 \\xE2\\x89"},
    {"an overlong coding", "\xC0\xAF", "\\xC0\\xAF"},
    {"a surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
    {"line separator and bidi override",
     "a\xE2\x80\xA8"
     "b\xE2\x80\xAE",
     "a\\u2028b\\u202E"},
};

class QuotedText : public testing::TestWithParam<Quoting> {};

TEST_P(QuotedText, EscapesWhatCouldBreakTheLine) {
    const Quoting& q = GetParam();
    EXPECT_EQ(files::quoted_text(q.text), q.quoted);
    // The guard for whole messages keeps backslashes, so quoted text passes unchanged
    EXPECT_EQ(files::one_line(files::quoted_text(q.text)), files::quoted_text(q.text));
}

INSTANTIATE_TEST_SUITE_P(Texts, QuotedText, testing::ValuesIn(QUOTINGS),
                         [](const testing::TestParamInfo<Quoting>& info) {
                             std::string name = info.param.what;
                             for (char& c : name) {
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

TEST(OneLine, EscapesControlsButLeavesBackslashes) {
    EXPECT_EQ(files::one_line("--keys: bad 'x\x1b[2J' \\n"), "--keys: bad 'x\\e[2J' \\n");
}

TEST(QuotedText, EveryByteValueComesOutPrintable) {
    // Given each single byte, and each byte after a UTF-8 lead byte
    for (int first = 0; first < 256; ++first) {
        for (const std::string& text : {std::string(1, static_cast<char>(first)),
                                        std::string("\xE2") + static_cast<char>(first) + "\x80"}) {
            // Then no control byte (C0, DEL, or a C1 coded in UTF-8) is left
            const std::string out = files::quoted_text(text);
            for (size_t i = 0; i < out.size(); ++i) {
                const auto byte = static_cast<unsigned char>(out[i]);
                EXPECT_FALSE(byte < 0x20 || byte == 0x7F) << first;
                if (byte == 0xC2 && i + 1 < out.size()) {
                    EXPECT_GT(static_cast<unsigned char>(out[i + 1]), 0x9F) << first;
                }
            }
        }
    }
}

}  // namespace
