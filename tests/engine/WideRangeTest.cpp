// Pictures beyond the 32-bit range, the clamp at the ends of the 64-bit range, the sub-pixel
// collapse and the bounds pass, each against the plain interpreter (64-bit positions) or the
// same draw without the shortcut.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "PlainInterpreter.h"
#include "StepArithmetic.h"
#include "zorvik/device/CRasterBitmap.h"
#include "zorvik/device/CRasterTarget.h"
#include "zorvik/device/CRecordingDC.h"
#include "zorvik/engine/CLSystem.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/PictureBounds.h"
#include "zorvik/engine/PictureMapping.h"

namespace {

using Segment = CRecordingDC::Segment;
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();

CLSystem Picture(const char* atom, const char* f, const char* x, const char* y, double angle,
                 int depth, std::int32_t x0, std::int32_t y0, std::int32_t scale = 133000) {
    CLSystem picture;
    picture.SetAtom(atom);
    picture.SetFString(f);
    picture.SetXString(x);
    picture.SetYString(y);
    picture.m_angle = angle;
    picture.m_depth = depth;
    picture.m_x0 = x0;
    picture.m_y0 = y0;
    picture.m_scale = scale;
    return picture;
}

// A raster surface that does not say it leaves out end points: the draw then collapses
// nothing, and every segment reaches the rasteriser.
class NoCollapseTarget : public CRasterTarget {
public:
    using CRasterTarget::CRasterTarget;
    bool LeavesOutEndPoints() const override { return false; }
    CRasterTarget* DirectRasterTarget() override { return nullptr; }
};

std::vector<std::uint8_t> Pixels(const CRasterBitmap& bitmap) {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < bitmap.Height(); ++y) {
        const std::uint8_t* row = const_cast<CRasterBitmap&>(bitmap).Row(y);
        pixels.insert(pixels.end(), row, row + bitmap.Width());
    }
    return pixels;
}

TEST(WideRange, StepSumsAtTheEndsOfThe64BitRangeAreClamped) {
    using zorvik::engine::StepCoordinate;
    struct Case {
        double sum;
        std::int64_t previous;
        std::int64_t expected;
    };
    const double twoTo63 = 9223372036854775808.0;
    const Case cases[] = {
        {2147483648.5, 0, 2147483648},         // past the 32-bit range: exact
        {-2147483649.9, 0, -2147483649},       // truncated toward zero
        {twoTo63 - 1024.0, 0, kMax64 - 1023},  // the last double below 2^63
        {twoTo63, 5, kMax64},                  // 2^63 itself: the clamp
        {twoTo63 * 4.0, 5, kMax64},            // (cannot come from a step; still defined)
        {-twoTo63, 5, kMin64},                 // -2^63 fits
        {-twoTo63 * 2.0, 5, kMin64},           // below it: the clamp
        {std::numeric_limits<double>::infinity(), 7, kMax64},
        {-std::numeric_limits<double>::infinity(), 7, kMin64},
        {std::numeric_limits<double>::quiet_NaN(), 7, 7},  // a step of no length
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StepCoordinate(c.sum, c.previous), c.expected) << c.sum;
    }
    // From the clamped top a step takes 2^63 - 1 as the double 2^63, so it goes on exactly as
    // the formula does there: it stays unless pulled back by more than 512.
    EXPECT_EQ(zorvik::engine::StepAxis(1000.0, kMax64), kMax64);
    EXPECT_EQ(zorvik::engine::StepAxis(-511.0, kMax64), kMax64);
    EXPECT_EQ(zorvik::engine::StepAxis(-1000.0, kMax64), kMax64 - 1023);
    EXPECT_EQ(zorvik::engine::StepAxis(-1000.0, kMin64), kMin64);
    EXPECT_EQ(zorvik::engine::StepAxis(1000.0, kMin64), kMin64 + 1024);
}

// A recorder that reports a clip box around the origin, so the draw skips what lies outside.
class ClippedRecorder : public CRecordingDC {
public:
    int GetClipBox64(CRect64* logical) const override {
        *logical = {-100000, -100000, 100000, 100000};
        return SIMPLEREGION;
    }
};

// 8^22 steps of 707 units go far beyond 2^63 on both axes: the skipping draw carries the turtle
// there in one piece per binade and leaves it on the clamped ends, with no undefined behaviour
// (the sanitizer stage runs this) and the fields narrowed to the 32-bit ends.
TEST(WideRange, ADrawFarBeyondTheRangeEndsOnTheClampedEnds) {
    struct Case {
        double heading;
        std::int64_t endX, endY;
        std::int32_t fieldX, fieldY;
    };
    const Case cases[] = {{45.0, kMax64, kMax64, kMax32, kMax32},
                          {225.0, kMin64, kMin64, kMin32, kMin32},
                          {135.0, kMin64, kMax64, kMin32, kMax32}};
    for (const Case& c : cases) {
        CLSystem picture = Picture("F", "FFFFFFFF", "", "", 90, 22, 1, 1);
        picture.m_startAngle = c.heading;
        ClippedRecorder dc;
        DrawContext context;
        EXPECT_TRUE(picture.Interpret(picture.GetAtom(), picture.m_depth, dc, context));
        EXPECT_EQ(dc.GetCurrentPosition(), (CPoint64{c.endX, c.endY})) << c.heading;
        EXPECT_EQ(picture.m_x0, c.fieldX);
        EXPECT_EQ(picture.m_y0, c.fieldY);
        EXPECT_GT(dc.Segments().size(), 100u);  // the steps near the origin were drawn
        EXPECT_LT(context.Statistics().symbolsVisited, 1000000u);

        PictureBounds bounds;
        picture.m_x0 = picture.m_y0 = 1;
        ASSERT_TRUE(MeasurePicture(picture, context, bounds));
        EXPECT_EQ(std::max(std::abs(bounds.minX + 1), std::abs(bounds.maxX)), kMax64) << c.heading;
    }
}

// Where n steps of the component c take a coordinate from v > 0, by the step itself, with runs
// of steps jumped over: from binade 52 up the positions of a binade are multiples of its grid
// and a step depends only on whether the multiple is odd, so when two steps from positions of
// one binade move alike, either both parities move so or the parity repeats, and the movement
// goes on until the border of the binade comes near; below binade 52 a whole component moves
// the same everywhere inside a binade.
std::int64_t StepsAlongAxis(double c, std::int64_t v, std::uint64_t n) {
    using zorvik::engine::StepAxis;
    auto binadeOf = [](std::int64_t p) {
        return 63 - __builtin_clzll(static_cast<std::uint64_t>(p));
    };
    while (n > 0) {
        const std::int64_t v1 = StepAxis(c, v);
        --n;
        if (n < 2 || binadeOf(v) != binadeOf(v1)) {
            v = v1;
            continue;
        }
        const std::int64_t v2 = StepAxis(c, v1);
        const int binade = binadeOf(v1);
        const std::int64_t delta = v2 - v1;
        const std::int64_t top = binade >= 62 ? kMax64 : (std::int64_t{2} << binade) - 1;
        if (delta <= 0 || delta != v1 - v || v2 > top - 4 * delta) {
            v = v1;
            continue;
        }
        // From v1 on the same movement until the step that could reach the next binade.
        const std::uint64_t room = static_cast<std::uint64_t>((top - 4 * delta - v1) / delta);
        const std::uint64_t jump = std::min(n, room);
        v = v1 + static_cast<std::int64_t>(jump) * delta;
        n -= jump;
    }
    return v;
}

// A line along +x through binades 52 to 57. In binade 56 the component 1000 lies half-way
// between two multiples of the grid (16), so each step rounds by the parity of the position;
// the draw carries that parity through its expansions, and back at the end of a branch, and
// still skips whole expansions there. The second line has short branches up at 60 degrees
// from y = 2^30 (whose steps move x by an odd number of grid steps in binade 56).
TEST(WideRange, StepsHalfWayBetweenGridPointsFollowTheParityOfThePosition) {
    const std::int32_t y = 1 << 30;
    struct Case {
        CLSystem picture;
        std::uint64_t steps;
    };
    const Case cases[] = {
        {Picture("F", "FF", "", "", 60, 48, 1, y), std::uint64_t{1} << 48},
        {Picture("X", "F", "X[-Y]FX", "FY", 60, 48, 1, y), (std::uint64_t{1} << 48) - 1}};
    for (const Case& c : cases) {
        const std::int64_t end = StepsAlongAxis(1000.0, 1, c.steps);
        ASSERT_GT(end, std::int64_t{1} << 57);
        CLSystem picture = c.picture;
        ClippedRecorder dc;
        DrawContext context;
        EXPECT_TRUE(picture.Interpret(picture.GetAtom(), picture.m_depth, dc, context));
        EXPECT_EQ(dc.GetCurrentPosition(), (CPoint64{end, y})) << c.picture.GetXString().Bytes();
        EXPECT_LT(context.Statistics().symbolsVisited, 1000000u);
    }
}

// Pictures whose points cross 2^31: every segment of the plain interpreter in 64 bits, and on
// a raster device the pixels of the plain segments drawn one by one.
TEST(WideRange, PicturesAcross2To31AreThePlainExpansion) {
    const CLSystem pictures[] = {
        Picture("F++F++F", "F-F++F-F", "", "", 60, 6, kMax32 - 30000, 21000, 400000),
        Picture("X", "FF", "F+[[X]-X]-F[-FX]+X", "", 25, 6, -5000, kMin32 + 1000, 2000000),
        Picture("FX", "F", "X+YF+", "-FX-Y", 90, 13, kMax32 - 2000, kMin32 + 2000, 1 << 24),
        Picture("F+F+F+F", "F+F-F-FF+F+F-F", "", "", 90, 4, kMin32 + 100, kMax32 - 100, kMax32),
        Picture("F", "FFFF", "", "", 45, 9, kMax32, kMax32, kMax32),  // 2^18 steps beyond
    };
    int compared = 0;
    for (const CLSystem& original : pictures) {
        CLSystem picture = original;
        Plain plain = RunPlain(picture, 10000000);
        ASSERT_GT(plain.budget, 0u);
        bool crosses = false;
        for (const Segment& s : plain.out) {
            crosses =
                crosses || s.to.x > kMax32 || s.to.x < kMin32 || s.to.y > kMax32 || s.to.y < kMin32;
        }
        EXPECT_TRUE(crosses) << original.GetFString().Bytes();

        CRecordingDC recorder;
        picture.Draw(recorder);
        ASSERT_EQ(recorder.Segments(), plain.out) << original.GetFString().Bytes();

        for (const std::int32_t scale : {picture.m_scale, picture.m_scale / 64 + 1}) {
            CRasterBitmap drawn(320, 240);
            CRasterTarget drawnTarget(drawn);
            CDC dc(&drawnTarget);
            MapPictureToArea(dc, scale, 320, 240);
            picture.Draw(dc);
            CRasterBitmap expected(320, 240);
            CRasterTarget expectedTarget(expected);
            CDC reference(&expectedTarget);
            MapPictureToArea(reference, scale, 320, 240);
            for (const Segment& s : plain.out) {
                reference.MoveTo(s.from.x, s.from.y);
                reference.LineTo(s.to.x, s.to.y);
            }
            EXPECT_EQ(Pixels(drawn), Pixels(expected))
                << original.GetFString().Bytes() << " " << scale;
            ++compared;
        }
    }
    EXPECT_EQ(compared, 10);
}

// Views in which many expansions lie inside one pixel: the whole picture fitted into the
// image, zoomed in, with brackets and with X and Y rules. The collapse must not change a pixel.
TEST(WideRange, SubPixelCollapseGivesThePixelsOfTheFullDraw) {
    struct Case {
        CLSystem picture;
        int width, height;
    };
    const Case cases[] = {
        {Picture("F++F++F", "F-F++F-F", "", "", 60, 8, -3000000, 1700000, 8000000), 800, 600},
        {Picture("F++F++F", "F-F++F-F", "", "", 60, 9, -9000000, 5200000, 24000000), 320, 240},
        {Picture("F++F++F", "F-F++F-F", "", "", 60, 8, -37000, 21000, 133000), 800, 600},
        {Picture("X", "FF", "F+[[X]-X]-F[-FX]+X", "", 25, 7, 0, -60000, 130000), 300, 300},
        {Picture("X", "FF", "F+[[X]-X]-F[-FX]+X", "", 25, 7, 0, -60000, 20000), 300, 300},
        {Picture("FX", "F", "X+YF+", "-FX-Y", 90, 16, 0, 0, 700000), 640, 480},
        {Picture("F+F+F+F", "F+F-F-FF+F+F-F", "", "", 90, 5, -250000, -250000, 3000000), 200, 150},
    };
    int compared = 0;
    std::uint64_t collapsed = 0;
    for (const Case& c : cases) {
        CLSystem picture = c.picture;
        CRasterBitmap fast(c.width, c.height);
        CRasterTarget fastTarget(fast);
        CDC fastDC(&fastTarget);
        MapPictureToArea(fastDC, picture.m_scale, c.width, c.height);
        DrawContext context;
        picture.Draw(fastDC, context);
        collapsed += context.Statistics().expansionsCollapsed;

        CRasterBitmap full(c.width, c.height);
        NoCollapseTarget fullTarget(full);
        CDC fullDC(&fullTarget);
        MapPictureToArea(fullDC, picture.m_scale, c.width, c.height);
        DrawContext plain;
        picture.Draw(fullDC, plain);
        EXPECT_EQ(plain.Statistics().expansionsCollapsed, 0u);
        EXPECT_EQ(Pixels(fast), Pixels(full))
            << c.picture.GetFString().Bytes() << " scale " << c.picture.m_scale;
        ++compared;
    }
    EXPECT_EQ(compared, 7);
    EXPECT_GT(collapsed, 1000u);  // the cases did exercise the collapse
}

std::string RandomRule(std::mt19937& rng) {
    static const char* const shapes[] = {"F-F++F-F", "F+F-F-F+F", "FF",   "F[+F]F[-F]F",
                                         "X+YF+",    "-FX-Y",     "F[+F", "]F"};
    static const char alphabet[] = "FFFFXY+-+-[]";
    if (rng() % 3 != 0) {
        return shapes[rng() % std::size(shapes)];
    }
    std::string s;
    for (int n = static_cast<int>(rng() % 9); n > 0; --n) {
        s += alphabet[rng() % (sizeof alphabet - 1)];
    }
    return s;
}

// The bounds pass against the box of every point of the plain expansion.
TEST(WideRange, BoundsPassIsTheBoxOfThePlainExpansion) {
    std::mt19937 rng(1313);
    const double angles[] = {60, 90, 25, 45, 180.0 / 7, 120, 1e-3};
    const std::int32_t starts[] = {0, -37000, 21000, kMax32 - 5000, kMin32 + 5000, 1 << 30};
    int compared = 0;
    DrawContext context;
    for (int trial = 0; trial < 300; ++trial) {
        CLSystem picture;
        picture.SetAtom(RandomRule(rng));
        picture.SetFString(RandomRule(rng));
        picture.SetXString(RandomRule(rng));
        picture.SetYString(RandomRule(rng));
        picture.m_angle = angles[rng() % std::size(angles)];
        picture.m_startAngle = static_cast<double>(rng() % 8) * 45.0;
        picture.m_depth = static_cast<int>(rng() % 8);
        picture.m_x0 = starts[rng() % std::size(starts)];
        picture.m_y0 = starts[rng() % std::size(starts)];
        Plain plain = RunPlain(picture, 2000000);
        if (plain.budget == 0) {
            continue;
        }
        PictureBounds expected;
        for (const Segment& s : plain.out) {
            for (const CPoint64& p : {s.from, s.to}) {
                if (!expected.hasPoints) {
                    expected = {true, p.x, p.x, p.y, p.y};
                }
                expected.minX = std::min(expected.minX, p.x);
                expected.maxX = std::max(expected.maxX, p.x);
                expected.minY = std::min(expected.minY, p.y);
                expected.maxY = std::max(expected.maxY, p.y);
            }
        }
        PictureBounds bounds;
        ASSERT_TRUE(MeasurePicture(picture, context, bounds));
        const std::string what = "trial " + std::to_string(trial);
        ASSERT_EQ(bounds.hasPoints, expected.hasPoints) << what;
        if (expected.hasPoints) {
            EXPECT_EQ(bounds.minX, expected.minX) << what;
            EXPECT_EQ(bounds.maxX, expected.maxX) << what;
            EXPECT_EQ(bounds.minY, expected.minY) << what;
            EXPECT_EQ(bounds.maxY, expected.maxY) << what;
        }
        ++compared;
    }
    EXPECT_GT(compared, 250);
}

}  // namespace
