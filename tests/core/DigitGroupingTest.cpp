#include <gtest/gtest.h>

#include <string>

#include "zorvik/core/DigitGrouping.h"

namespace {

TEST(DigitGrouping, GroupsOfThreeFromTheRightWithTheSeparatorGiven) {
    struct Case {
        std::string decimal;
        std::string separator;
        std::string grouped;
    };
    const Case cases[] = {
        {"0", " ", "0"},
        {"999", " ", "999"},
        {"1000", " ", "1 000"},
        {"100000", " ", "100 000"},
        {"1000000000000000000", " ", "1 000 000 000 000 000 000"},
        // The sign is no digit: no group starts before it.
        {"-999", " ", "-999"},
        {"-1000", " ", "-1 000"},
        {"-123456789", " ", "-123 456 789"},
        // A separator of several bytes (the no-break space in UTF-8) goes in whole.
        {"3145728", "\xC2\xA0",
         "3\xC2\xA0"
         "145\xC2\xA0"
         "728"},
        {"", " ", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zorvik::GroupDigits(c.decimal, c.separator), c.grouped) << c.decimal;
    }
}

}  // namespace
