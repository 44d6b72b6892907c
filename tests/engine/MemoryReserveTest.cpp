// A GMP allocation that fails during a draw: with the window's reserve the draw stops as at the
// memory bound and the program goes on; without one the program ends with the memory message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TextSystemFixtures.h"
#include "zorvik/device/CDC.h"
#include "zorvik/device/CRasterBitmap.h"
#include "zorvik/device/CRasterTarget.h"
#include "zorvik/engine/CLSystem.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/ExactInteger.h"
#include "zorvik/engine/MemoryBound.h"
#include "zorvik/engine/MemoryReserve.h"
#include "zorvik/engine/PictureBounds.h"
#include "zorvik/engine/TextSystem.h"

namespace {

using namespace zorvik::engine;
using zorvik::testing::Abop;

// The allocation hook is armed for one draw at most, and the limit of exact integers lowered
// for one test: a test that fails leaves neither behind.
struct DisarmAtEnd {
    ~DisarmAtEnd() {
        FailGmpAllocationAfterForTest(-1);
        LimitExactBitsForTest(0);
    }
};

// The pixels of a draw on a raster device of 160 x 120 and how it ended.
struct Raster {
    std::vector<bool> black;
    DrawOutcome outcome;
};

template <class DrawOn>
Raster DrawOnARaster(DrawOn draw) {
    CRasterBitmap bitmap(160, 120);
    bitmap.Fill(CRasterBitmap::kWhite);
    CRasterTarget target(bitmap, 96, 0);
    CDC dc(&target);
    Raster drawn;
    drawn.outcome = draw(dc);
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            drawn.black.push_back(bitmap.IsBlack(x, y));
        }
    }
    return drawn;
}

// F -> FF at depth 250: its line reaches 2^274 units, past the 256 bits held inline, so its
// pieces' effects are GMP numbers. Measured, it stops at the memory bound when an allocation of GMP
// fails, and the next measure (the reserve taken again) finishes as before.
TEST(MemoryReserve, AFailedGmpAllocationStopsATextMeasureAtTheMemoryBound) {
    HoldMemoryReserve();
    const DisarmAtEnd disarm;
    SystemDefinition line = Abop("F", {"F->FF"}, 90, 250);
    line.heading = 0;
    const CompileResult compiled = CompileSystem(line);
    ASSERT_TRUE(compiled.system);
    const CompiledSystem& system = *compiled.system;
    DrawContext context;
    const TextMeasure whole = MeasureSystem(system, context);
    ASSERT_TRUE(whole.completed);
    ASSERT_TRUE(whole.bounds);

    for (const std::int64_t after : {0, 1}) {
        SCOPED_TRACE(after);
        FailGmpAllocationAfterForTest(after);
        const MemoryWatch watch;
        const TextMeasure stopped = MeasureSystem(system, context);
        EXPECT_TRUE(watch.RanOut()) << "the failure was not reached";
        EXPECT_FALSE(stopped.completed);
        EXPECT_FALSE(stopped.error);
        EXPECT_EQ(OutcomeOf(stopped.completed, stopped.error, stopped.memoryBound),
                  DrawOutcome::Stopped(DrawOutcome::Kind::MemoryBound));
        EXPECT_TRUE(context.Statistics().memoryExceeded);
        EXPECT_FALSE(context.Statistics().cancelled);
        FailGmpAllocationAfterForTest(-1);

        EXPECT_FALSE(MemoryWatch().RanOut()) << "the reserve was not taken again";
        const TextMeasure again = MeasureSystem(system, context);
        ASSERT_TRUE(again.completed);
        ASSERT_TRUE(again.bounds);
        EXPECT_EQ(again.segments, whole.segments);
        EXPECT_EQ(again.bounds->maxX, whole.bounds->maxX);
    }
}

// The .frc snowflake at depth 100 measured: positions of 199 bits. Measuring it stops at the
// memory bound when GMP's allocation fails, and measures the same bounds after.
TEST(MemoryReserve, AFailedGmpAllocationStopsAFrcMeasureAtTheMemoryBound) {
    HoldMemoryReserve();
    const DisarmAtEnd disarm;
    CLSystem picture;
    picture.m_depth = 100;
    DrawContext context;
    PictureBounds exact;
    ASSERT_TRUE(MeasurePicture(picture, context, exact));
    ASSERT_TRUE(exact.beyond64);

    context.ForgetTables();  // the tables' numbers are made again, the failure among them
    FailGmpAllocationAfterForTest(100);
    const MemoryWatch watch;
    PictureBounds stopped;
    EXPECT_FALSE(MeasurePicture(picture, context, stopped));
    EXPECT_TRUE(watch.RanOut());
    EXPECT_TRUE(context.Statistics().memoryExceeded);
    EXPECT_EQ(OutcomeOfDraw(false, context), DrawOutcome::Stopped(DrawOutcome::Kind::MemoryBound));
    FailGmpAllocationAfterForTest(-1);

    PictureBounds again;
    ASSERT_TRUE(MeasurePicture(picture, context, again));
    EXPECT_EQ(again.exactMaxX, exact.exactMaxX);
    EXPECT_EQ(again.exactMinY, exact.exactMinY);
}

// The same on a device: a draw of F -> FF at depth 250, fitted (its line's far end is 2^274
// units out, past the 256 bits held inline), and of the .frc snowflake at depth 100 stops at the
// memory bound when an allocation of GMP fails, at its start or inside, and the next draw gives the
// same pixels.
TEST(MemoryReserve, AFailedGmpAllocationStopsADrawOnADeviceAtTheMemoryBound) {
    HoldMemoryReserve();
    const DisarmAtEnd disarm;
    SystemDefinition line = Abop("F", {"F->FF"}, 90, 250);
    line.heading = 0;
    const CompileResult compiled = CompileSystem(line);
    ASSERT_TRUE(compiled.system);
    DrawContext textContext;
    const TextFit fit = FitSystemToArea(*compiled.system, 160, 120, 8, textContext);
    ASSERT_TRUE(fit.measured);
    CLSystem snowflake;
    snowflake.m_depth = 100;
    snowflake.m_x0 = 80;  // its first lines cross the raster from its middle
    snowflake.m_y0 = 60;
    DrawContext frcContext;
    const struct {
        const char* label;
        std::function<DrawOutcome(CDC&)> draw;
    } draws[] = {
        {"text",
         [&](CDC& dc) {
             MapViewToArea(dc, fit.view, 160, 120);
             return DrawSystem(*compiled.system, dc, fit.view, textContext);
         }},
        {"frc",
         [&](CDC& dc) {
             frcContext.ForgetTables();  // the tables' numbers are made again
             return snowflake.Draw(dc, frcContext);
         }},
    };
    for (const auto& d : draws) {
        SCOPED_TRACE(d.label);
        const Raster whole = DrawOnARaster(d.draw);
        ASSERT_TRUE(whole.outcome.IsCompleted());
        ASSERT_NE(std::count(whole.black.begin(), whole.black.end(), true), 0);
        for (const std::int64_t after : {20, 100}) {
            SCOPED_TRACE(after);
            FailGmpAllocationAfterForTest(after);
            const MemoryWatch watch;
            const Raster stopped = DrawOnARaster(d.draw);
            EXPECT_TRUE(watch.RanOut()) << "the failure was not reached";
            EXPECT_EQ(stopped.outcome, DrawOutcome::Stopped(DrawOutcome::Kind::MemoryBound));
            FailGmpAllocationAfterForTest(-1);
            const Raster again = DrawOnARaster(d.draw);
            ASSERT_TRUE(again.outcome.IsCompleted());
            EXPECT_EQ(again.black, whole.black);
        }
    }
}

// An exact integer never passes its bound: the product, sum or difference that would is
// refused before GMP is asked (as a failed allocation, which the draws catch), and the number
// stays as it was. At the engine's own bound and at a test's lower one.
TEST(ExactIntegerBound, ANumberPastTheBoundIsRefusedBeforeItIsMade) {
    const DisarmAtEnd disarm;
    // 2^62 squared 14 times: 2^1015808, within the bound; its square is not.
    ExactInteger near = std::int64_t{1} << 62;
    for (int i = 0; i < 14; ++i) {
        near *= ExactInteger(near);
    }
    const ExactInteger kept = near;
    EXPECT_THROW(near *= kept, ExactBoundPassed);
    EXPECT_EQ(near, kept);

    // Numbers held inline (256 bits) are below any limit; a lower one is looked at from there.
    LimitExactBitsForTest(389);
    const ExactInteger two62 = std::int64_t{1} << 62;
    ExactInteger x = two62;
    for (int i = 0; i < 5; ++i) {
        x *= two62;
    }
    const ExactInteger x372 = x;  // 373 bits, and 63 more for the factor: 436
    EXPECT_THROW(x *= two62, ExactBoundPassed);
    EXPECT_EQ(x, x372);
    for (int i = 0; i < 16; ++i) {
        x += ExactInteger(x);
    }
    const ExactInteger x388 = x;  // 2^388: 389 bits, at the limit
    EXPECT_THROW(x += x388, ExactBoundPassed);
    EXPECT_EQ(x, x388);
    ExactInteger negative = -x388;
    const ExactInteger negative388 = negative;
    EXPECT_THROW(negative -= x388, ExactBoundPassed);
    EXPECT_EQ(negative, negative388);
    EXPECT_EQ(negative.Sign(), -1);
    ExactInteger parsed = 7;
    EXPECT_THROW(ExactInteger::Parse(std::string(120, '9'), parsed), ExactBoundPassed);
    EXPECT_EQ(parsed, ExactInteger(7));
    EXPECT_TRUE(ExactInteger::Parse(std::string(110, '9'), parsed));  // 366 bits
}

// A draw whose numbers would pass the bound stops at the memory bound, on a device and
// measured, and the same draw within the bound completes: F -> FF at depth 400 reaches 2^424
// units, past a limit of 300 bits.
TEST(ExactIntegerBound, ADrawWhoseNumbersWouldPassTheBoundStopsAtTheMemoryBound) {
    const DisarmAtEnd disarm;
    SystemDefinition line = Abop("F", {"F->FF"}, 90, 400);
    line.heading = 0;
    const CompileResult compiled = CompileSystem(line);
    ASSERT_TRUE(compiled.system);
    const ViewDefinition view{20.0, 0.0, 40.0};
    DrawContext context;
    const auto draw = [&](CDC& dc) {
        MapViewToArea(dc, view, 160, 120);
        return DrawSystem(*compiled.system, dc, view, context);
    };
    LimitExactBitsForTest(300);
    const Raster stopped = DrawOnARaster(draw);
    EXPECT_EQ(stopped.outcome, DrawOutcome::Stopped(DrawOutcome::Kind::MemoryBound));
    EXPECT_TRUE(context.Statistics().memoryExceeded);
    EXPECT_EQ(OutcomeOfDraw(false, context), DrawOutcome::Stopped(DrawOutcome::Kind::MemoryBound));
    const TextMeasure measured = MeasureSystem(*compiled.system, context);
    EXPECT_FALSE(measured.completed);
    EXPECT_FALSE(measured.error);
    EXPECT_TRUE(measured.memoryBound);

    LimitExactBitsForTest(0);
    const Raster whole = DrawOnARaster(draw);
    EXPECT_TRUE(whole.outcome.IsCompleted());
    EXPECT_NE(std::count(whole.black.begin(), whole.black.end(), true), 0);
    EXPECT_TRUE(MeasureSystem(*compiled.system, context).completed);
}

// zorvik-render holds no reserve: a GMP allocation that fails ends it with the memory message
// and status 1, as before. (A process of its own, so that no other test's reserve is held.)
TEST(MemoryReserveDeathTest, WithoutAReserveAFailedGmpAllocationEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            FailGmpAllocationAfterForTest(0);
            ExactInteger past = INT64_MAX;
            past *= past;  // made by GMP
        },
        ::testing::ExitedWithCode(1), "not enough memory");
}

}  // namespace
