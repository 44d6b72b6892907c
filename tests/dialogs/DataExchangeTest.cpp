/*
 * Checks how numbers become dialog text and how typed text is read back. FormatDialogDouble and
 * ParseDialogDouble are tested as a pair that must return the same bits, so that showing a value
 * and reading it again does not change it. The parsers return an empty optional for text they
 * refuse, and the last test covers the Russian messages for such text.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>

#include "zorvik/framework/CDataExchange.h"

using zorvik::FormatDialogDouble;
using zorvik::ParseDialogDouble;
using zorvik::ParseDialogInteger;

namespace {

TEST(DialogNumberTextTest, DoublesAreShownInTheShortestFormThatReadsBackToTheSameBits) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {{60.0, "60"},
                          {180.0 / 7.0, "25.714285714285715"},
                          {0.1, "0.1"},
                          {1e-05, "1e-05"},
                          {-37.5, "-37.5"},
                          {1234567.0, "1234567"},
                          {-0.0, "-0"},
                          {std::numeric_limits<double>::denorm_min(), "5e-324"},
                          {std::numeric_limits<double>::max(), "1.7976931348623157e+308"}};
    for (const Case& c : cases) {
        EXPECT_EQ(FormatDialogDouble(c.value).toStdString(), c.text);
        const auto back = ParseDialogDouble(FormatDialogDouble(c.value));
        ASSERT_TRUE(back.has_value()) << c.text;
        // Bits are compared because == takes -0.0 and 0.0 as equal and would miss a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*back), std::bit_cast<std::uint64_t>(c.value))
            << c.text;
    }
}

TEST(DialogNumberTextTest, RandomFiniteDoublesReadBackBitForBit) {
    std::mt19937_64 random(20261220);
    for (int i = 0; i < 20000; ++i) {
        // Random bits spread over the whole range of exponents; about one pattern in 2048 is an
        // infinity or NaN, which is skipped because the parser refuses such text.
        const double value = std::bit_cast<double>(random());
        if (!std::isfinite(value)) {
            continue;
        }
        const auto back = ParseDialogDouble(FormatDialogDouble(value));
        ASSERT_TRUE(back.has_value()) << FormatDialogDouble(value).toStdString();
        ASSERT_EQ(std::bit_cast<std::uint64_t>(*back), std::bit_cast<std::uint64_t>(value));
    }
}

TEST(DialogNumberTextTest, DoublesAreReadInTheClassicLocale) {
    EXPECT_EQ(ParseDialogDouble("22.5"), 22.5);
    EXPECT_EQ(ParseDialogDouble(" +1.5 "), 1.5);
    EXPECT_EQ(ParseDialogDouble(".5"), 0.5);
    EXPECT_EQ(ParseDialogDouble("1E3"), 1000.0);
    EXPECT_EQ(ParseDialogDouble("-7"), -7.0);
    // Apart from outer spaces the whole text must be one finite number: 1,5 fails on its comma, 12
    // 34 on the inner space, 1e on the missing exponent and 1e400 because it overflows a double.
    for (const char* refused : {"", "  ", "1,5", "abc", "1.5.2", "+-1", "--1", "0x10", "inf",
                                "-inf", "nan", "1e400", "12 34", "1e"}) {
        EXPECT_FALSE(ParseDialogDouble(refused).has_value()) << refused;
    }
}

TEST(DialogNumberTextTest, IntegersMustBeWholeAndFit32Bits) {
    EXPECT_EQ(ParseDialogInteger("2147483647"), INT32_MAX);
    EXPECT_EQ(ParseDialogInteger("-2147483648"), INT32_MIN);
    EXPECT_EQ(ParseDialogInteger(" -0 "), 0);
    EXPECT_EQ(ParseDialogInteger("+12"), 12);
    // 2147483648 and -2147483649 lie one past the range and are refused, not wrapped or clamped;
    // 1e3 is refused although ParseDialogDouble reads 1E3.
    for (const char* refused : {"", "2.5", "2147483648", "-2147483649", "99999999999", "1e3", "abc",
                                "12abc", "+-3", "0x1F", "1 000"}) {
        EXPECT_FALSE(ParseDialogInteger(refused).has_value()) << refused;
    }
}

TEST(DialogNumberTextTest, RefusalMessagesSayWhatIsExpectedInRussian) {
    EXPECT_EQ(zorvik::IntegerRefusalMessage(),
              QStringLiteral("Введите целое число от -2147483648 до 2147483647."));
    // Only the opening and the word for the decimal point are pinned, so the rest of the wording
    // may change.
    EXPECT_TRUE(zorvik::DoubleRefusalMessage().startsWith(QStringLiteral("Введите число.")));
    EXPECT_TRUE(zorvik::DoubleRefusalMessage().contains(QStringLiteral("точкой")));
}

}  // namespace
