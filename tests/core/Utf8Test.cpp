// The one UTF-8 encoder of the readers and the text systems, at the edges of each length.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
