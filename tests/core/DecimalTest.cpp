/*
 * Checks that reading a run of digits and printing a double match strtod and printf in the C
 * locale, bit for bit and byte for byte. One table of input runs and one of values with precisions
 * feed two tests. The first compares with the C library directly. The second must record the
 * library's answers before it switches to a decimal-comma locale, because printf then writes a
 * comma and can no longer serve as the reference.
 */
#include "zorvik/core/Decimal.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CommaDecimalLocale.h"
#include "TempFolder.h"

namespace {

using zorvik::FixedDecimal;
using zorvik::GeneralDecimal;
using zorvik::ReadUnsignedDecimal;

// Runs of digits and points as the `fractint` commands take them, with the edges of strtod's
// reading: no number, a second point, the ends of the double's range, rounding.
std::vector<std::string> Runs() {
    // "1.2.3" reads as 1.2, and "..5" holds no number, so strtod gives 0. The 400 nines overflow
    // to infinity, 1e-401 underflows to 0, and 5e-311 survives as a subnormal.
    return {
        "",
        ".",
        "..5",
        "6",
        ".6",
        "0.6",
        "5.",
        "1.2.3",
        "007",
        "000.000",
        ".618034",
        "22.5",
        "0.1000000000000000055511151231257827",
        "9007199254740993",
        "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649"
        "017977587207096330286416692887910946555547851940402630657488671505820681908902000708383"
        "676273854845817711531764475730270069855571366959622842914819860834936475292719074168444"
        "36519440",
        std::string(400, '9'),
        "0." + std::string(400, '0') + "1",
        "0." + std::string(310, '0') + "5",
        std::string(320, '0') + "1.5"};
}

std::uint64_t Bits(double value) {
    // Equal bits leave no rounding tolerance and also tell 0.0 from -0.0, which == on doubles
    // would not.
    return std::bit_cast<std::uint64_t>(value);
}

std::string Printed(const char* format, int precision, double value) {
    // The longest text here is 1e300 with three decimals: 301 digits, a point and 3 more, 305
    // characters. Anything over 511 would be cut silently.
    char text[512];
    std::snprintf(text, sizeof text, format, precision, value);
    return text;
}

struct Written {
    double value;
    int precision;
};
// The same precision means significant digits for %g and decimals for %f: 12.3456 with 3 gives
// "12.3" and "12.346". 1e6 and 1e-5 with 6 make %g switch to an exponent.
const std::vector<Written> kWritten = {{0.75, 6},    {0.98, 4},        {1.0 / 3.0, 6}, {1e6, 6},
                                       {1e-5, 6},    {123456789.0, 4}, {0.0, 3},       {-2.5, 3},
                                       {12.3456, 3}, {0.0005, 3},      {1e300, 3},     {2.5e-7, 1}};

// What the C library gives in the C locale, the reference the functions must match byte for
// byte, then the same from them under a decimal-comma locale.
TEST(Decimal, ReadsAndWritesAsTheCLibraryDoesInTheCLocale) {
    for (const std::string& run : Runs()) {
        EXPECT_EQ(Bits(ReadUnsignedDecimal(run)), Bits(std::strtod(run.c_str(), nullptr)))
            << run.substr(0, 40);
    }
    for (const Written& w : kWritten) {
        EXPECT_EQ(GeneralDecimal(w.value, w.precision), Printed("%.*g", w.precision, w.value));
        EXPECT_EQ(FixedDecimal(w.value, w.precision), Printed("%.*f", w.precision, w.value));
    }
}

TEST(Decimal, ThePointStaysUnderADecimalCommaLocale) {
    std::vector<std::uint64_t> read;
    for (const std::string& run : Runs()) {
        read.push_back(Bits(std::strtod(run.c_str(), nullptr)));
    }
    std::vector<std::string> written;
    for (const Written& w : kWritten) {
        written.push_back(Printed("%.*g", w.precision, w.value) + " " +
                          Printed("%.*f", w.precision, w.value));
    }
    TempFolder folder;
    UnderEachCommaDecimalLocale(folder.Path(), [&](const CommaDecimalLocale& locale) {
        ASSERT_TRUE(locale.Active())
            << locale.Name() << ", localedef's status " << locale.LocaledefStatus();
        // Proves that the comma is really in force; without it the comparisons below could pass
        // under a point locale.
        ASSERT_EQ(Printed("%.*f", 1, 0.5), "0,5") << locale.Name() << " writes a decimal comma";
        const std::vector<std::string> runs = Runs();
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(Bits(ReadUnsignedDecimal(runs[i])), read[i])
                << locale.Name() << " " << runs[i].substr(0, 40);
        }
        for (std::size_t i = 0; i < kWritten.size(); ++i) {
            const Written& w = kWritten[i];
            EXPECT_EQ(
                GeneralDecimal(w.value, w.precision) + " " + FixedDecimal(w.value, w.precision),
                written[i])
                << locale.Name();
        }
    });
}

}  // namespace
