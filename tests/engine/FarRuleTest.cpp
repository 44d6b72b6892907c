// Pictures that leave the 32-bit square and come back, at any depth: the draw against the plain
// expansion with the same rule (segments and pixels), the default view at great depths, the
// exact progress and the engine's memory bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "MakePicture.h"
#include "PlainInterpreter.h"
#include "TurtleRun.h"
#include "zorvik/device/CRasterBitmap.h"
#include "zorvik/device/CRasterTarget.h"
#include "zorvik/device/CRecordingDC.h"
#include "zorvik/engine/CLSystem.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/PictureBounds.h"
#include "zorvik/engine/PictureMapping.h"
#include "zorvik/engine/SegmentCount.h"

namespace {

using Segment = CRecordingDC::Segment;
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();

std::vector<std::uint8_t> Pixels(CRasterBitmap& bitmap) {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < bitmap.Height(); ++y) {
        const std::uint8_t* row = bitmap.Row(y);
        pixels.insert(pixels.end(), row, row + bitmap.Width());
    }
    return pixels;
}

std::size_t BlackPixels(const std::vector<std::uint8_t>& pixels) {
    return static_cast<std::size_t>(
        std::count(pixels.begin(), pixels.end(), CRasterBitmap::kBlack));
}

// The picture's mapping with the logical point (x, y) moved to the middle of the area, so that a
// view can show the border of the square.
void MapAround(CDC& dc, std::int32_t scale, int width, int height, std::int64_t x, std::int64_t y) {
    MapPictureToArea(dc, scale, width, height);
    const CPoint64 at = dc.LPtoDP64({x, y});
    const CPoint origin = dc.GetViewportOrg();
    dc.SetViewportOrg(static_cast<std::int32_t>(origin.x - (at.x - width / 2)),
                      static_cast<std::int32_t>(origin.y - (at.y - height / 2)));
}

// The picture drawn by the engine into a raster of width by height at its own scale, around
// (x, y).
std::vector<std::uint8_t> Draw(CLSystem picture, int width, int height, DrawContext* context,
                               std::int64_t x = 0, std::int64_t y = 0) {
    CRasterBitmap bitmap(width, height);
    CRasterTarget target(bitmap);
    CDC dc(&target);
    MapAround(dc, picture.m_scale, width, height, x, y);
    DrawContext own;
    EXPECT_TRUE(picture.Draw(dc, context ? *context : own));
    return Pixels(bitmap);
}

// Pictures that leave the square across its borders and come back, with large start points,
// brackets, X and Y rules and the angles 60, 90, 22.5 and 25.7.
TEST(FarRule, PicturesThatLeaveTheSquareAndComeBackAreThePlainExpansion) {
    const CLSystem pictures[] = {
        // Snowflakes across x = 2^31 and y = -2^31, out and back.
        MakePicture("F++F++F", "F-F++F-F", "", "", 60, 6, kMax32 - 200000, 21000, 900000),
        MakePicture("F++F++F", "F-F++F-F", "", "", 60, 7, -37000, kMin32 + 900000, 4000000),
        // A plant with brackets whose branches reach beyond x = -2^31.
        MakePicture("X", "FF", "F+[[X]-X]-F[-FX]+X", "", 25.7, 6, kMin32 + 30000, 0, 600000, 180),
        MakePicture("X", "FF", "F[+X]F[-X]+X", "", 22.5, 7, kMax32 - 60000, kMax32 - 90000, 800000,
                    45),
        // The dragon (X and Y rules) across a corner of the square.
        MakePicture("FX", "F", "X+YF+", "-FX-Y", 90, 14, kMax32 - 40000, kMin32 + 40000, 500000),
        // A square curve that starts outside the square and walks in.
        MakePicture("F+F+F+F", "F+F-F-FF+F+F-F", "", "", 90, 3, kMax32, kMax32, 3000000),
        // From the corner out, with turns of 22.5 degrees: all but the first steps outside.
        MakePicture("F", "F[+F]F[-F][F]", "", "", 22.5, 5, kMax32, kMin32, 300000, 315),
    };
    int compared = 0;
    for (const CLSystem& original : pictures) {
        const std::string what = original.GetAtom().Bytes() + " " + original.GetFString().Bytes() +
                                 " " + std::to_string(original.m_x0);
        Plain plain = RunPlain(original, 20000000);
        ASSERT_GT(plain.budget, 0u) << what;
        bool outside = false;
        bool inside = false;
        for (const Segment& s : plain.out) {
            const bool in = Plain::InSquare(s.from.x) && Plain::InSquare(s.from.y);
            outside = outside || !in;
            inside = inside || in;
        }
        EXPECT_TRUE(outside) << what;
        EXPECT_TRUE(inside) << what;

        // The segments (what --segments prints) and the turtle's end.
        CLSystem picture = original;
        CRecordingDC recorder;
        DrawContext context;
        ASSERT_TRUE(picture.Draw(recorder, context));
        ASSERT_EQ(recorder.Segments(), plain.out) << what;

        // The pixels, at the picture's scale and far out, where whole pieces are skipped on
        // both sides of the border.
        for (const std::int32_t scale : {original.m_scale, original.m_scale * 8}) {
            CLSystem scaled = original;
            scaled.m_scale = scale;
            CRasterBitmap expected(320, 240);
            CRasterTarget expectedTarget(expected);
            CDC reference(&expectedTarget);
            MapAround(reference, scale, 320, 240, original.m_x0, original.m_y0);
            for (const Segment& s : plain.out) {
                reference.MoveTo(s.from.x, s.from.y);
                reference.LineTo(s.to.x, s.to.y);
            }
            DrawContext drawContext;
            const std::vector<std::uint8_t> drawn =
                Draw(scaled, 320, 240, &drawContext, original.m_x0, original.m_y0);
            const std::vector<std::uint8_t> plainPixels = Pixels(expected);
            EXPECT_GT(BlackPixels(plainPixels), 0u) << what << " scale " << scale;
            EXPECT_EQ(drawn, plainPixels) << what << " scale " << scale;
            ++compared;
        }

        // The bounds pass: the exact box of the plain expansion.
        PictureBounds bounds;
        ASSERT_TRUE(MeasurePicture(original, context, bounds));
        mpz_class minX = original.m_x0, maxX = original.m_x0;
        mpz_class minY = original.m_y0, maxY = original.m_y0;
        for (const Segment& s : plain.out) {
            minX = std::min(minX, mpz_class(static_cast<long>(s.to.x)));
            maxX = std::max(maxX, mpz_class(static_cast<long>(s.to.x)));
            minY = std::min(minY, mpz_class(static_cast<long>(s.to.y)));
            maxY = std::max(maxY, mpz_class(static_cast<long>(s.to.y)));
        }
        EXPECT_EQ(bounds.exactMinX, minX) << what;
        EXPECT_EQ(bounds.exactMaxX, maxX) << what;
        EXPECT_EQ(bounds.exactMinY, minY) << what;
        EXPECT_EQ(bounds.exactMaxY, maxY) << what;
    }
    EXPECT_EQ(compared, 14);
}

// The snowflake at its default view: from depth 14 on, the segments near the start are the
// same at every depth (the rest lies far outside), so the images are equal, and they hold the
// picture; each draw opens a bounded number of pieces whatever the depth.
TEST(FarRule, TheSnowflakeAtItsDefaultViewDrawsTheSameImageAtDepths20To100) {
    CLSystem picture;
    picture.m_depth = 20;
    DrawContext context;
    const std::vector<std::uint8_t> at20 = Draw(picture, 800, 600, &context);
    EXPECT_GT(BlackPixels(at20), 1000u);
    for (const std::int32_t depth : {40, 100}) {
        picture.m_depth = depth;
        DrawContext deep;
        EXPECT_EQ(Draw(picture, 800, 600, &deep), at20) << depth;
        EXPECT_LT(deep.Statistics().symbolsVisited, 1000000u) << depth;
        EXPECT_FALSE(deep.Statistics().memoryExceeded) << depth;
    }
}

// Positions of 199 bits: the snowflake at depth 100 measured exactly. The box's far corner is
// the end of the first edge's far pieces; the plain expansion cannot reach it, so the bounds
// are checked against themselves at two start points (moved by whole units far outside, a box
// moves by exactly as much) and against the size they must have.
TEST(FarRule, BoundsAtDepth100AreExactIntegersOfAnySize) {
    CLSystem picture;
    picture.m_depth = 100;
    DrawContext context;
    PictureBounds bounds;
    ASSERT_TRUE(MeasurePicture(picture, context, bounds));
    EXPECT_TRUE(bounds.beyond64);
    EXPECT_EQ(mpz_sizeinbase(bounds.exactMaxX.get_mpz_t(), 2), 199u);
    EXPECT_EQ(bounds.maxX, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(bounds.exactMinX, -37000);  // the start: the curve goes right and down from it
    EXPECT_LT(sgn(bounds.exactMinY), 0);
    EXPECT_GT(sgn(bounds.exactMaxY), 0);
}

// The snowflake's headings drift as doubles, so its pieces outside the square have about the
// square of the depth distinct effects, each of numbers as long as the depth: at depth 500 those
// are about 98 MB as separate integers, more than the outside memo held at once before its
// numbers were shared. Measured and drawn at its default view, it finishes within a quarter of
// that, far inside the memory bound, and draws the image of depth 20.
TEST(FarRule, TheSnowflakeAtDepth500IsMeasuredAndDrawnWithinItsTables) {
    constexpr std::int32_t kDeep = 500;
    constexpr std::uint64_t kTableBound = std::uint64_t{64} << 20;
    CLSystem picture;
    picture.m_depth = 20;
    DrawContext shallow;
    const std::vector<std::uint8_t> at20 = Draw(picture, 800, 600, &shallow);
    ASSERT_GT(BlackPixels(at20), 1000u);

    picture.m_depth = kDeep;
    DrawContext context;
    PictureBounds bounds;
    ASSERT_TRUE(MeasurePicture(picture, context, bounds));
    EXPECT_FALSE(context.Statistics().memoryExceeded);
    EXPECT_LT(context.Statistics().peakTableBytes, kTableBound);
    EXPECT_EQ(bounds.exactMinX, -37000);
    // As at depth 100 (199 bits), the far corner grows by about two bits a level.
    const std::size_t bits = mpz_sizeinbase(bounds.exactMaxX.get_mpz_t(), 2);
    EXPECT_GT(bits, std::size_t{2 * kDeep - 10});
    EXPECT_LE(bits, std::size_t{2 * kDeep});

    // The draw keeps the measure's tables and finds the same effects there.
    EXPECT_EQ(Draw(picture, 800, 600, &context), at20);
    EXPECT_FALSE(context.Statistics().memoryExceeded);
    EXPECT_LT(context.Statistics().peakTableBytes, kTableBound);
}

// Counts the segments that reach it, sampling the draw's progress at each.
class ProgressProbe : public CDC {
public:
    ProgressProbe(DrawContext& context, const CRect64* clip) : m_context(context), m_clip(clip) {}
    bool LineTo(std::int64_t x, std::int64_t y) override {
        samples.push_back({segments++, m_context.Progress()});
        return CDC::LineTo(x, y);
    }
    int GetClipBox64(CRect64* logical) const override {
        if (m_clip == nullptr) {
            return NULLREGION;
        }
        *logical = *m_clip;
        return SIMPLEREGION;
    }
    SegmentSinkInfo GetSegmentSinkInfo() const override {
        SegmentSinkInfo info;
        info.maySkipInvisible = m_clip != nullptr;
        return info;
    }

    struct Sample {
        std::uint64_t segment;
        double progress;
    };
    std::vector<Sample> samples;
    std::uint64_t segments = 0;

private:
    DrawContext& m_context;
    const CRect64* m_clip;
};

// The progress is the share of the steps behind the turtle: on a device that sees every step it
// follows the count of segments within one look's interval, and where whole pieces are skipped
// before the visible part it counts their steps, inside the square and outside.
TEST(FarRule, ProgressIsTheShareOfStepsBehindTheTurtle) {
    {
        CLSystem picture = MakePicture("F++F++F", "F-F++F-F", "", "", 60, 7, -37000, 21000, 133000);
        DrawContext context;
        ProgressProbe probe(context, nullptr);
        ASSERT_TRUE(picture.Draw(probe, context));
        const double total = static_cast<double>(CountSegments(picture).value);
        ASSERT_EQ(static_cast<double>(probe.segments), total);
        // A look at the progress comes at least every few thousand units of work; a compiled
        // expansion adds its steps at once.
        const double lag = static_cast<double>(zorvik::engine::kCheckInterval +
                                               zorvik::engine::kMaxLeafLength + 8) /
                           total;
        double last = 0.0;
        for (const auto& sample : probe.samples) {
            const double share = static_cast<double>(sample.segment) / total;
            EXPECT_LE(sample.progress, share + 1e-12) << sample.segment;
            EXPECT_GE(sample.progress, share - lag) << sample.segment;
            EXPECT_GE(sample.progress, last);
            last = sample.progress;
        }
        EXPECT_EQ(context.Progress(), 1.0);
    }
    // A straight line of 2^24 steps along +x, seen only near its end: by then the skipped pieces
    // before it count as behind, so the progress there is nearly all of the draw. Once inside
    // the square and once wholly outside it.
    for (const std::int32_t x0 : {0, kMax32}) {
        CLSystem picture = MakePicture("F", "FF", "", "", 90, 24, x0, 5, 1000);
        const std::int64_t end = std::int64_t{x0} + (std::int64_t{1000} << 24);
        const CRect64 nearEnd{end - 5000, -10, end + 10, 100};
        DrawContext context;
        ProgressProbe probe(context, &nearEnd);
        ASSERT_TRUE(picture.Draw(probe, context));
        ASSERT_FALSE(probe.samples.empty()) << x0;
        EXPECT_LE(probe.samples.size(), 7u) << x0;
        EXPECT_GT(probe.samples.back().progress, 0.999) << x0;
        EXPECT_GT(context.Statistics().expansionsSkipped, 10u) << x0;
    }
}

// A chain of X and Y that adds a step per level needs one frame per level: at depth 2^31 - 1 it
// stops at the memory bound, soon and with its statistics saying so, never by exhausting the
// memory; the fields are back as they were, and the context draws the next picture.
TEST(FarRule, APictureThatWouldPassTheMemoryBoundStopsWithItsStatisticsSayingSo) {
    CLSystem picture = MakePicture("X", "", "YF", "XF", 60,
                                   std::numeric_limits<std::int32_t>::max(), -37000, 21000, 133000);
    picture.SetFString("F");
    DrawContext context;
    CRecordingDC recorder;
    EXPECT_FALSE(picture.Draw(recorder, context));
    EXPECT_TRUE(context.Statistics().memoryExceeded);
    EXPECT_FALSE(context.Statistics().cancelled);
    EXPECT_LE(context.Statistics().peakTableBytes, kDrawMemoryBound);
    EXPECT_EQ(picture.m_x0, -37000);
    EXPECT_EQ(picture.m_y0, 21000);

    PictureBounds bounds;
    EXPECT_FALSE(MeasurePicture(picture, context, bounds));
    EXPECT_TRUE(context.Statistics().memoryExceeded);

    CLSystem snowflake;
    EXPECT_TRUE(snowflake.Draw(recorder, context));
    EXPECT_FALSE(context.Statistics().memoryExceeded);
}

// Deep snowflakes keep their tables within the bound: the headings drift as doubles, so the
// tables grow with the depth, but never past it.
TEST(FarRule, TablesOfADeepSnowflakeStayWithinTheMemoryBound) {
    CLSystem picture;
    picture.m_depth = 300;
    DrawContext context;
    PictureBounds bounds;
    ASSERT_TRUE(MeasurePicture(picture, context, bounds));
    EXPECT_GT(context.Statistics().peakTableBytes, 1000000u);
    EXPECT_LE(context.Statistics().peakTableBytes, kDrawMemoryBound);
}

}  // namespace
