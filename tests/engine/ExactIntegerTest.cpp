// The exact integers against GMP: values held inline up to 256 bits and on the heap beyond must
// add, subtract, compare, print and convert to double (alone, or a sum without its terms made)
// as the GMP numbers they stand for, across every limb boundary and the ends of the inline range.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "zorvik/engine/ExactInteger.h"

namespace {

using zorvik::engine::ExactInteger;

ExactInteger FromMpz(const mpz_class& value) {
    ExactInteger result;
    EXPECT_TRUE(ExactInteger::Parse(value.get_str(10), result));
    return result;
}

// The double the mapping onto a device takes: the nearest while the value fits 64 bits,
// truncated toward zero (GMP's) beyond.
double ExpectedDouble(const mpz_class& value) {
    if (mpz_fits_slong_p(value.get_mpz_t()) != 0) {
        return static_cast<double>(mpz_get_si(value.get_mpz_t()));
    }
    return value.get_d();
}

bool ExpectedOnHeap(const mpz_class& value) {
    const mpz_class limit = mpz_class(1) << 255;
    return value >= limit || value < -limit;
}

// Values near every boundary that matters (64-bit, each limb, the inline range) and random
// ones of every size up to 320 bits, of both signs.
std::vector<mpz_class> Samples() {
    std::vector<mpz_class> values;
    for (const int bits :
         {0, 1, 52, 53, 54, 63, 64, 65, 127, 128, 129, 191, 192, 193, 254, 255, 256, 257, 300}) {
        const mpz_class power = mpz_class(1) << bits;
        for (const mpz_class& v : {mpz_class(power - 1), power, mpz_class(power + 1)}) {
            values.push_back(v);
            values.push_back(-v);
        }
    }
    gmp_randclass random(gmp_randinit_default);
    random.seed(20270102);
    std::mt19937 sizes(7);
    for (int i = 0; i < 120; ++i) {
        const auto bits = static_cast<unsigned long>(sizes() % 321);
        mpz_class v = random.get_z_bits(bits);
        values.push_back(i % 2 == 0 ? v : mpz_class(-v));
    }
    return values;
}

TEST(ExactInteger, WideValuesActAsTheirGmpNumbers) {
    const std::vector<mpz_class> values = Samples();
    for (const mpz_class& a : values) {
        const ExactInteger x = FromMpz(a);
        ASSERT_EQ(x.ToString(), a.get_str(10));
        EXPECT_EQ(x.OnHeap(), ExpectedOnHeap(a)) << a;
        EXPECT_EQ(x.FitsInt64(), mpz_fits_slong_p(a.get_mpz_t()) != 0) << a;
        EXPECT_EQ(x.ToDouble(), ExpectedDouble(a)) << a;
        EXPECT_EQ(x.Sign(), sgn(a)) << a;
        EXPECT_EQ((-x).ToString(), mpz_class(-a).get_str(10));
        for (const mpz_class& b : values) {
            const ExactInteger y = FromMpz(b);
            const mpz_class sum = a + b;
            const mpz_class difference = a - b;
            const ExactInteger s = x + y;
            const ExactInteger d = x - y;
            ASSERT_EQ(s.ToString(), sum.get_str(10)) << a << " + " << b;
            ASSERT_EQ(d.ToString(), difference.get_str(10)) << a << " - " << b;
            // Results are held as a value of their size is, whatever they came from.
            EXPECT_EQ(s.OnHeap(), ExpectedOnHeap(sum)) << a << " + " << b;
            EXPECT_EQ(s == FromMpz(sum), true) << a << " + " << b;
            EXPECT_EQ(d.ToDouble(), ExpectedDouble(difference)) << a << " - " << b;
            EXPECT_EQ(x == y, a == b) << a << " == " << b;
            EXPECT_EQ(x < y, a < b) << a << " < " << b;
            EXPECT_EQ(x > y, a > b) << a << " > " << b;
            for (std::size_t k = 0; k < values.size(); k += 17) {
                const mpz_class& c = values[k];
                EXPECT_EQ(ExactInteger::SumToDouble(x, y, FromMpz(c)),
                          ExpectedDouble(mpz_class(a + b - c)))
                    << a << " + " << b << " - " << c;
            }
        }
    }
}

TEST(ExactInteger, CopiesAndMovesKeepTheValueWhereverItIsHeld) {
    for (const char* text : {"-5", "18446744073709551616",
                             "-57896044618658097711785492504343953926634992332820282019728792003956"
                             "5648",  // -2^255: the last inline value
                             "57896044618658097711785492504343953926634992332820282019728792003956"
                             "5648"}) {  // 2^255: the first on the heap
        ExactInteger original;
        ASSERT_TRUE(ExactInteger::Parse(text, original));
        ExactInteger copy = original;
        EXPECT_EQ(copy, original);
        ExactInteger assigned = 7;
        assigned = original;
        EXPECT_EQ(assigned.ToString(), text);
        ExactInteger moved = std::move(copy);
        EXPECT_EQ(moved.ToString(), text);
        ExactInteger target;
        ASSERT_TRUE(ExactInteger::Parse("-1" + std::string(90, '0'), target));  // on the heap
        target = std::move(moved);
        EXPECT_EQ(target.ToString(), text);
        target = ExactInteger(3);
        EXPECT_EQ(target, ExactInteger(3));
    }
}

}  // namespace
