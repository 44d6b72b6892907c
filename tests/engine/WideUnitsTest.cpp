// The pixel-scale draw's 256-bit positions: the same sums, order and doubles as ExactInteger's,
// on which the bytes of its draws depend.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "WideUnits.h"
#include "zorvik/engine/ExactInteger.h"

namespace {

using zorvik::engine::ExactInteger;
using zorvik::engine::WideUnits;

// A random number of `bits` bits (rounded up to 32), of either sign, with runs of ones and
// zeros that meet the limbs' edges (where carries and truncation go wrong first).
ExactInteger RandomValue(std::mt19937_64& rng, int bits) {
    ExactInteger value(0);
    for (int i = 0; i < bits; i += 32) {
        value *= ExactInteger(std::int64_t{1} << 32);
        const std::uint64_t r = rng();
        const std::int64_t part = r % 4 == 0   ? std::int64_t{0xFFFFFFFF}
                                  : r % 4 == 1 ? 0
                                               : static_cast<std::int64_t>(r >> 32);
        value += ExactInteger(part);
    }
    return rng() % 2 == 0 ? -value : value;
}

TEST(WideUnits, AddsOrdersAndConvertsAsExactIntegers) {
    std::mt19937_64 rng(20270102);
    const int sizes[] = {1, 32, 53, 63, 64, 65, 96, 127, 128, 129, 192, 224};
    for (int trial = 0; trial < 4000; ++trial) {
        const ExactInteger a = RandomValue(rng, sizes[rng() % 12]);
        const ExactInteger b = RandomValue(rng, sizes[rng() % 12]);
        WideUnits wa;
        WideUnits wb;
        ASSERT_TRUE(WideUnits::From(a, wa));
        ASSERT_TRUE(WideUnits::From(b, wb));
        SCOPED_TRACE(a.ToString() + " and " + b.ToString());
        EXPECT_EQ(wa.ToExact(), a);
        EXPECT_EQ((wa + wb).ToExact(), a + b);
        EXPECT_EQ((wa - wb).ToExact(), a - b);
        EXPECT_EQ(wa < wb, a < b);
        // Bit for bit: the nearest double in 64 bits, truncated toward zero beyond.
        EXPECT_EQ(wa.ToDouble(), a.ToDouble());
        EXPECT_EQ((wa + wb).ToDouble(), (a + b).ToDouble());
    }
}

TEST(WideUnits, MeetsExactIntegerAtTheEdgesOf64Bits) {
    const ExactInteger most(INT64_MAX);
    const ExactInteger least(INT64_MIN);
    for (const ExactInteger& v : {most, most + ExactInteger(1), least, least - ExactInteger(1),
                                  ExactInteger(0), ExactInteger(-1)}) {
        WideUnits w;
        ASSERT_TRUE(WideUnits::From(v, w));
        EXPECT_EQ(w.ToDouble(), v.ToDouble()) << v;
        EXPECT_EQ(w.ToExact(), v);
    }
    // Past 256 bits a value is on ExactInteger's heap: not taken.
    ExactInteger big(1);
    for (int i = 0; i < 300; ++i) {
        big += big;
    }
    WideUnits w;
    EXPECT_FALSE(WideUnits::From(big, w));
}

}  // namespace
