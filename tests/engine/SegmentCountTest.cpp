// The segment count from the rules against the segments a plain expansion makes.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "PlainInterpreter.h"
#include "zorvik/engine/CLSystem.h"
#include "zorvik/engine/SegmentCount.h"

namespace {

CLSystem Picture(const std::string& atom, const std::string& f, const std::string& x,
                 const std::string& y, std::int32_t depth) {
    CLSystem picture;
    picture.SetAtom(atom);
    picture.SetFString(f);
    picture.SetXString(x);
    picture.SetYString(y);
    picture.m_depth = depth;
    return picture;
}

TEST(SegmentCount, MatchesTheSegmentsOfAPlainExpansion) {
    struct Case {
        const char* atom;
        const char* f;
        const char* x;
        const char* y;
        std::int32_t depth;
    };
    const Case cases[] = {
        {"F++F++F", "F-F++F-F", "", "", 4},  // the built-in snowflake
        {"F++F++F", "F-F++F-F", "", "", 0},
        {"F++F++F", "F-F++F-F", "", "", -3},  // below 0 draws the atom, as 0
        {"X", "F", "X+YF+", "-FX-Y", 9},      // the dragon: F only through X and Y
        {"X", "FF", "F[+X][-X]FX", "", 6},    // brackets do not change the count
        {"XY", "", "XFY", "YFX", 7},          // an empty F rule: F vanishes once deepened
        {"X", "F", "X", "Y", 0},              // X and Y at depth 0 draw nothing
        {"", "FF", "", "", 5},                // an empty atom
        {"F]]f x y", "fFfF", "", "", 6},      // lower case and stray brackets are skipped
        {"YX", "Y", "FXF", "XF", 8},
    };
    for (const Case& c : cases) {
        const CLSystem picture = Picture(c.atom, c.f, c.x, c.y, c.depth);
        const Plain plain = RunPlain(picture, std::numeric_limits<std::uint64_t>::max());
        const SegmentCount count = CountSegments(picture);
        EXPECT_FALSE(count.saturated) << c.atom << " at " << c.depth;
        EXPECT_EQ(count.value, plain.out.size()) << c.atom << " at " << c.depth;
    }
}

TEST(SegmentCount, RandomSystemsMatchAPlainExpansion) {
    std::mt19937 rng(1220);
    const char alphabet[] = "FFXY+-[]f";
    auto randomString = [&rng, &alphabet] {
        std::string s;
        for (int n = static_cast<int>(rng() % 6); n > 0; --n) {
            s += alphabet[rng() % (sizeof alphabet - 1)];
        }
        return s;
    };
    for (int trial = 0; trial < 300; ++trial) {
        const CLSystem picture = Picture(randomString(), randomString(), randomString(),
                                         randomString(), static_cast<std::int32_t>(rng() % 8) - 1);
        const Plain plain = RunPlain(picture, 3000000);
        if (plain.budget == 0) {
            continue;  // too large to expand here
        }
        EXPECT_EQ(CountSegments(picture).value, plain.out.size()) << "trial " << trial;
    }
}

TEST(SegmentCount, HugeDepthsAreCountedExactlyOrSaidToBeBeyondTheLimit) {
    constexpr std::int32_t kDeepest = std::numeric_limits<std::int32_t>::max();
    struct Case {
        CLSystem picture;
        std::uint64_t value;
        bool saturated;
    };
    const Case cases[] = {
        {Picture("F++F++F", "F-F++F-F", "", "", 10), 3145728, false},                // 3 * 4^10
        {Picture("F++F++F", "F-F++F-F", "", "", 29), 864691128455135232ULL, false},  // 3 * 4^29
        {Picture("F++F++F", "F-F++F-F", "", "", 30), SegmentCount::kLimit, true},
        {Picture("F++F++F", "F-F++F-F", "", "", 40), SegmentCount::kLimit, true},
        {Picture("F", "FFFFFFFFFF", "", "", 18), SegmentCount::kLimit, false},  // exactly 10^18
        {Picture("FF", "FFFFFFFFFF", "", "", 18), SegmentCount::kLimit, true},
        {Picture("F", "FF", "", "", 59), std::uint64_t{1} << 59, false},
        {Picture("F", "FF", "", "", 60), SegmentCount::kLimit, true},
        {Picture("F", "FF", "", "", kDeepest), SegmentCount::kLimit, true},
        {Picture("X", "F", "XF", "", kDeepest), 2147483647, false},  // one F more per level
        {Picture("F", "X", "XX", "", kDeepest), 0, false},  // F turns into X: nothing drawn
        {Picture("F", "F", "", "", kDeepest), 1, false},
    };
    for (const Case& c : cases) {
        const SegmentCount count = CountSegments(c.picture);
        EXPECT_EQ(count.value, c.value)
            << c.picture.GetAtom().Bytes() << " F '" << c.picture.GetFString().Bytes() << "' at "
            << c.picture.m_depth;
        EXPECT_EQ(count.saturated, c.saturated) << c.picture.m_depth;
    }
}

}  // namespace
