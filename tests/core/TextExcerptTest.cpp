// Text from a file, or a file's name, on its way to a terminal or a log: nothing in it can drive
// the terminal or turn the text around it, printable UTF-8 stays as it is, and a quote is cut.
#include <gtest/gtest.h>

#include <string>

#include "zorvik/core/TextExcerpt.h"

namespace {

// The texts are std::string so that an input can carry a NUL byte; `what` only labels a failure.
struct Case {
    const char* what;
    std::string text;
    std::string shown;
};

TEST(TerminalText, ShowsControlsAndBidiControlsAsEscapesAndKeepsPrintableUtf8) {
    // A control character shows its code point, not its bytes: C2 9B decodes to U+009B and gives
    // \x9B, the same as a lone byte 9B. Malformed sequences are escaped byte by byte, so the
    // overlong C0 80 gives \xC0\x80. Some literals are split because a hex escape would otherwise
    // swallow a following digit or letter such as "2" or "b".
    const Case cases[] = {
        {"plain", "plain.lsys", "plain.lsys"},
        {"empty", "", ""},
        {"ESC and BEL", "evil\x1b]0;TITLE\x07\x1b[2J.lsys", "evil\\x1B]0;TITLE\\x07\\x1B[2J.lsys"},
        {"NUL, CR, LF, tab", std::string("a\0b\r\n\t", 6), "a\\x00b\\x0D\\x0A\\x09"},
        {"DEL", "a\x7f", "a\\x7F"},
        {"C1 CSI",
         "a\xc2\x9b"
         "2J",
         "a\\x9B2J"},
        {"the first and last C1", "\xc2\x80\xc2\x9f", "\\x80\\x9F"},
        {"NBSP is printable", "a\xc2\xa0z", "a\xc2\xa0z"},
        {"RLO",
         "b\xe2\x80\xae"
         "evil",
         "b\\u{202E}evil"},
        {"LRE", "\xe2\x80\xaa", "\\u{202A}"},
        {"LRI and PDI", "\xe2\x81\xa6x\xe2\x81\xa9", "\\u{2066}x\\u{2069}"},
        {"ZWJ and LRM stay", "\xe2\x80\x8d\xe2\x80\x8e", "\xe2\x80\x8d\xe2\x80\x8e"},
        {"Cyrillic", "\xd0\xbf\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82",
         "\xd0\xbf\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82"},
        {"an emoji", "\xf0\x9f\x8c\xbf", "\xf0\x9f\x8c\xbf"},
        {"an invalid byte",
         "a\xff"
         "b",
         "a\\xFFb"},
        {"a lone continuation byte", "\x9b", "\\x9B"},
        {"a sequence cut short", "\xe2\x80", "\\xE2\\x80"},
        {"an overlong NUL", "\xc0\x80", "\\xC0\\x80"},
        {"a surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zorvik::TerminalText(c.text), c.shown) << c.what;
    }
    // A file's name is never cut, however long.
    const std::string longName(300, 'n');
    EXPECT_EQ(zorvik::TerminalText(longName), longName);
}

TEST(TerminalText, AnExcerptIsCutAtFortyBytesOnACharactersBoundary) {
    const std::string x39(39, 'x');
    const std::string x40(40, 'x');
    // The limit counts bytes of the input, before escaping: ESC and 39 x's fill the 40, though
    // they show as 43 characters before the dots. A character that would straddle the limit is
    // dropped whole: 39 x's and a 2-byte letter make 41 bytes, so the cut falls back to 39. With
    // 38 x's the letter ends exactly at 40, so nothing is cut and no dots are added.
    const Case cases[] = {
        {"40 bytes", x40, x40},
        {"41 bytes", x40 + "y", x40 + "..."},
        {"a 2-byte letter across the cut", x39 + "\xd0\x96", x39 + "..."},
        {"a 3-byte character across the cut", std::string(38, 'x') + "\xe2\x82\xac",
         std::string(38, 'x') + "..."},
        {"a 2-byte letter ending at the cut", std::string(38, 'x') + "\xd0\x96",
         std::string(38, 'x') + "\xd0\x96"},
        {"controls are escaped after the cut", "\x1b" + x40, "\\x1B" + x39 + "..."},
        {"a 10 MB value", std::string(10'000'000, '9'), std::string(40, '9') + "..."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zorvik::Excerpt(c.text), c.shown) << c.what;
    }
}

}  // namespace
