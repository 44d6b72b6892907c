// The one UTF-8 encoder and decoder of the readers and the text systems, at the edges of each
// length and at each way a sequence is not UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "zorvik/core/Utf8.h"

namespace {

TEST(Utf8, EachCodePointTakesTheShortestFormAtTheEdgesOfEveryLength) {
    struct Case {
        char32_t c;
        std::string bytes;
    };
    const Case cases[] = {
        {U'\0', std::string(1, '\0')},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {U'\u2212', "\xE2\x88\x92"},  // the minus sign of the text systems
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.c));
        EXPECT_EQ(zorvik::Utf8(c.c), c.bytes);
        std::string appended = "a";
        zorvik::AppendUtf8(appended, c.c);
        EXPECT_EQ(appended, "a" + c.bytes);
    }
}

TEST(Utf8, TextIsTheCodePointsInTurn) {
    EXPECT_EQ(zorvik::Utf8(std::u32string_view()), "");
    EXPECT_EQ(zorvik::Utf8(U"F\u0416\u2212\U0001F600x"),
              "F\xD0\x96\xE2\x88\x92\xF0\x9F\x98\x80"
              "x");
}

TEST(Utf8, DecodingTakesOneWholeShortestSequenceAndRejectsEveryOtherForm) {
    struct Case {
        std::string_view text;
        std::size_t at;
        std::size_t length;  // 0: not UTF-8 there
        char32_t c;
    };
    using namespace std::string_view_literals;
    const Case cases[] = {
        {"\0"sv, 0, 1, 0},
        {"a\x7F", 1, 1, 0x7F},
        {"\xC2\x80", 0, 2, 0x80},
        {"\xDF\xBF", 0, 2, 0x7FF},
        {"\xE0\xA0\x80", 0, 3, 0x800},
        {"\xED\x9F\xBF", 0, 3, 0xD7FF},
        {"\xEE\x80\x80", 0, 3, 0xE000},
        {"\xEF\xBF\xBF", 0, 3, 0xFFFF},
        {"\xF0\x90\x80\x80", 0, 4, 0x10000},
        {"\xF4\x8F\xBF\xBF", 0, 4, 0x10FFFF},
        {"\xE2\x88\x92x", 0, 3, 0x2212},  // what follows the sequence is not read
        {"\x80", 0, 0, 0},                // a continuation byte alone
        {"\xC0\x80", 0, 0, 0},            // overlong forms of each length
        {"\xC1\xBF", 0, 0, 0},
        {"\xE0\x9F\xBF", 0, 0, 0},
        {"\xF0\x8F\xBF\xBF", 0, 0, 0},
        {"\xED\xA0\x80", 0, 0, 0},  // the surrogates
        {"\xED\xBF\xBF", 0, 0, 0},
        {"\xF4\x90\x80\x80", 0, 0, 0},  // past U+10FFFF
        {"\xF8\x88\x80\x80\x80", 0, 0, 0},
        {"\xFF", 0, 0, 0},
        {"\xE2\x88", 0, 0, 0},   // cut short by the end
        {"\xE2x\x92", 0, 0, 0},  // a byte that does not continue it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        char32_t decoded = 0xFFFFFFFF;
        EXPECT_EQ(zorvik::DecodeUtf8(c.text, c.at, decoded), c.length);
        if (c.length != 0) {
            EXPECT_EQ(static_cast<unsigned>(decoded), static_cast<unsigned>(c.c));
        }
    }
}

}  // namespace
