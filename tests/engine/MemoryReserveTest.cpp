// A GMP allocation that fails during a draw: with the window's reserve the draw stops as at the
// memory bound and the program goes on; without one the program ends with the memory message.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "TextSystemFixtures.h"
#include "zorvik/engine/CLSystem.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/ExactInteger.h"
#include "zorvik/engine/MemoryReserve.h"
#include "zorvik/engine/PictureBounds.h"
#include "zorvik/engine/TextSystem.h"

namespace {

using namespace zorvik::engine;
using zorvik::testing::Abop;

// The allocation hook is armed for one draw at most: a test that fails leaves none behind.
struct DisarmAtEnd {
    ~DisarmAtEnd() { FailGmpAllocationAfterForTest(-1); }
};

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
