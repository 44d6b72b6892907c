// Pictures beyond the 32-bit range (the formula inside the square, the whole displacement
// outside), positions of any size, the sub-pixel collapse and the bounds pass, each against the
// plain interpreter (exact positions) or the same draw without the shortcut.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "MakePicture.h"
#include "PlainInterpreter.h"
#include "StepRule.h"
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

// The step itself: the formula from inside the square, whatever the size of its end; the whole
// displacement from outside it, on both axes, wherever the turtle stands.
TEST(WideRange, AStepFollowsTheFormulaInsideTheSquareAndItsDisplacementOutside) {
    using zorvik::engine::InSquare;
    using zorvik::engine::StepInside;
    using zorvik::engine::StepVectorOf;
    struct Case {
        double heading;
        std::int64_t x, y;
    };
    const Case cases[] = {
        {0, 0, 0},
        {60, kMax32, kMax32},
        {60, kMin32, kMin32},
        {180, kMax32, 0},
        {90, 0, kMax32},
        {225, kMin32, kMin32},
        {60, kMax32 + 1LL, 0},
        {60, 0, kMin32 - 1LL},
        {135, kMax64 / 2, kMin64 / 2},
        {300, -(1LL << 40), 7},
        {22.5, kMax32 + 5000LL, kMin32},
        {25.7, 1LL << 62, 1LL << 62},
    };
    for (const Case& c : cases) {
        const auto step = StepVectorOf(c.heading);
        if (InSquare(c.x, c.y)) {
            // Exact, however far the end lies: never clamped, never wrapped.
            const double endX = std::trunc(step.c + static_cast<double>(c.x));
            const double endY = std::trunc(step.s + static_cast<double>(c.y));
            EXPECT_EQ(StepInside(step.c, c.x), static_cast<std::int64_t>(endX)) << c.heading;
            EXPECT_EQ(StepInside(step.s, c.y), static_cast<std::int64_t>(endY)) << c.heading;
        }
        EXPECT_EQ(step.dx, static_cast<std::int32_t>(std::trunc(step.c))) << c.heading;
        EXPECT_EQ(step.dy, static_cast<std::int32_t>(std::trunc(step.s))) << c.heading;
        // The oracle takes the same steps.
        Plain plain;
        plain.heading = c.heading;
        plain.MoveTo(mpz_class(static_cast<long>(c.x)), mpz_class(static_cast<long>(c.y)));
        plain.budget = 1;
        plain.Step();
        const mpz_class expectedX = InSquare(c.x, c.y)
                                        ? mpz_class(static_cast<long>(StepInside(step.c, c.x)))
                                        : mpz_class(static_cast<long>(c.x)) + step.dx;
        const mpz_class expectedY = InSquare(c.x, c.y)
                                        ? mpz_class(static_cast<long>(StepInside(step.s, c.y)))
                                        : mpz_class(static_cast<long>(c.y)) + step.dy;
        EXPECT_EQ(plain.X(), expectedX) << c.heading << " from " << c.x << ", " << c.y;
        EXPECT_EQ(plain.Y(), expectedY) << c.heading << " from " << c.x << ", " << c.y;
    }
    // The two sides of the border, with the heading of a snowflake: the formula keeps the
    // fraction (500.00003... + v), the displacement does not.
    EXPECT_EQ(StepInside(StepVectorOf(60).c, kMax32), std::int64_t{kMax32} + 500);
    EXPECT_EQ(StepVectorOf(60).dx, 500);
    EXPECT_EQ(StepVectorOf(60).dy, 866);
    EXPECT_EQ(StepVectorOf(std::numeric_limits<double>::quiet_NaN()).dx, 0);
}

// A recorder that reports a clip box around the origin, so the draw skips what lies outside.
class ClippedRecorder : public CRecordingDC {
public:
    int GetClipBox64(CRect64* logical) const override {
        *logical = {-100000, -100000, 100000, 100000};
        return SIMPLEREGION;
    }
};

// 8^22 steps of 707 units go far beyond 2^63 on both axes: the draw carries the turtle there
// exactly, in whole pieces, with no undefined behaviour (the sanitizer stage runs this), the
// device gets the end saturated to 64 bits and the fields narrowed to the 32-bit ends, and the
// bounds pass gives the exact end. The expected end: the formula's steps up to the border of
// the square, then 707 units a step on each axis (8^22 is 2^66).
TEST(WideRange, ADrawFarBeyondTheRangeEndsWhereTheDisplacementsTakeIt) {
    struct Case {
        double heading;
        int signX, signY;
    };
    const Case cases[] = {{45.0, 1, 1}, {225.0, -1, -1}, {135.0, -1, 1}};
    for (const Case& c : cases) {
        CLSystem picture = MakePicture("F", "FFFFFFFF", "", "", 90, 22, 1, 1, 133000);
        picture.m_startAngle = c.heading;
        const auto step = zorvik::engine::StepVectorOf(c.heading);
        std::int64_t x = 1;
        std::int64_t y = 1;
        mpz_class left = mpz_class(1) << 66;
        while (zorvik::engine::InSquare(x, y)) {
            x = zorvik::engine::StepInside(step.c, x);
            y = zorvik::engine::StepInside(step.s, y);
            left -= 1;
        }
        const mpz_class endX = static_cast<long>(x) + left * step.dx;
        const mpz_class endY = static_cast<long>(y) + left * step.dy;
        ASSERT_EQ(sgn(endX), c.signX);
        ASSERT_EQ(sgn(endY), c.signY);

        ClippedRecorder dc;
        DrawContext context;
        EXPECT_TRUE(picture.Interpret(picture.GetAtom(), picture.m_depth, dc, context));
        const CPoint64 saturated{c.signX > 0 ? kMax64 : kMin64, c.signY > 0 ? kMax64 : kMin64};
        EXPECT_EQ(dc.GetCurrentPosition(), saturated) << c.heading;
        EXPECT_EQ(picture.m_x0, c.signX > 0 ? kMax32 : kMin32);
        EXPECT_EQ(picture.m_y0, c.signY > 0 ? kMax32 : kMin32);
        EXPECT_GT(dc.Segments().size(), 100u);  // the steps near the origin were drawn
        EXPECT_LT(context.Statistics().symbolsVisited, 1000000u);

        PictureBounds bounds;
        picture.m_x0 = picture.m_y0 = 1;
        ASSERT_TRUE(MeasurePicture(picture, context, bounds));
        EXPECT_TRUE(bounds.beyond64);
        EXPECT_EQ(c.signX > 0 ? bounds.exactMaxX : bounds.exactMinX, endX) << c.heading;
        EXPECT_EQ(c.signY > 0 ? bounds.exactMaxY : bounds.exactMinY, endY) << c.heading;
        EXPECT_EQ(c.signX > 0 ? bounds.maxX : bounds.minX, saturated.x) << c.heading;
    }
}

// Pictures whose points cross 2^31: every segment of the plain interpreter in 64 bits, and on
// a raster device the pixels of the plain segments drawn one by one.
TEST(WideRange, PicturesAcross2To31AreThePlainExpansion) {
    const CLSystem pictures[] = {
        MakePicture("F++F++F", "F-F++F-F", "", "", 60, 6, kMax32 - 30000, 21000, 400000),
        MakePicture("X", "FF", "F+[[X]-X]-F[-FX]+X", "", 25, 6, -5000, kMin32 + 1000, 2000000),
        MakePicture("FX", "F", "X+YF+", "-FX-Y", 90, 13, kMax32 - 2000, kMin32 + 2000, 1 << 24),
        MakePicture("F+F+F+F", "F+F-F-FF+F+F-F", "", "", 90, 4, kMin32 + 100, kMax32 - 100, kMax32),
        MakePicture("F", "FFFF", "", "", 45, 9, kMax32, kMax32, kMax32),  // 2^18 steps beyond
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
        {MakePicture("F++F++F", "F-F++F-F", "", "", 60, 8, -3000000, 1700000, 8000000), 800, 600},
        {MakePicture("F++F++F", "F-F++F-F", "", "", 60, 9, -9000000, 5200000, 24000000), 320, 240},
        {MakePicture("F++F++F", "F-F++F-F", "", "", 60, 8, -37000, 21000, 133000), 800, 600},
        {MakePicture("X", "FF", "F+[[X]-X]-F[-FX]+X", "", 25, 7, 0, -60000, 130000), 300, 300},
        {MakePicture("X", "FF", "F+[[X]-X]-F[-FX]+X", "", 25, 7, 0, -60000, 20000), 300, 300},
        {MakePicture("FX", "F", "X+YF+", "-FX-Y", 90, 16, 0, 0, 700000), 640, 480},
        {MakePicture("F+F+F+F", "F+F-F-FF+F+F-F", "", "", 90, 5, -250000, -250000, 3000000), 200,
         150},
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
                    expected.hasPoints = true;
                    expected.minX = expected.maxX = p.x;
                    expected.minY = expected.maxY = p.y;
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
