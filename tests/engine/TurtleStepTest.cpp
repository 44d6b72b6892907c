/*
 * Checks turtle moves through the fields of a CLSystem: a test sets position and heading, steps or
 * interprets into a CRecordingDC, and looks at the fields left behind and in part at the recorded
 * calls. The suite over StepCase covers plain steps of 1000 units, the other tests the ends of the
 * 32-bit range, headings that are not finite, and turns.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>

#include "zorvik/device/CRecordingDC.h"
#include "zorvik/engine/CLSystem.h"

namespace {

struct StepCase {
    double heading;
    int x, y;
    int endX, endY;
};

// Readable in the test list in place of the bytes of the case.
void PrintTo(const StepCase& c, std::ostream* out) {
    *out << "heading " << c.heading << " from (" << c.x << ", " << c.y << ") to (" << c.endX << ", "
         << c.endY << ")";
}

// A name for the test list: digits and letters only.
std::string NamePart(double value) {
    std::ostringstream text;
    text << value;
    // The sign becomes a word and the loop drops the '-'. A test with < 0 would miss -0.0, which
    // becomes "Minus0"; 22.5 becomes "22p5".
    std::string name = std::signbit(value) ? "Minus" : "";
    for (char c : text.str()) {
        if (c == '.') {
            name += 'p';
        } else if (c != '-') {
            name += c;
        }
    }
    return name;
}

class TurtleStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(TurtleStep, EndsWhereTheTruncatedSumsPutIt) {
    const StepCase& c = GetParam();
    CLSystem picture;
    picture.m_x0 = c.x;
    picture.m_y0 = c.y;
    picture.m_startAngle = c.heading;
    CRecordingDC dc;
    picture.StepForward(dc);
    ASSERT_EQ(dc.Calls().size(), 2u);
    EXPECT_EQ(dc.Calls()[0], (CRecordingDC::Call{CRecordingDC::Call::Move, {c.x, c.y}}));
    EXPECT_EQ(dc.Calls()[1], (CRecordingDC::Call{CRecordingDC::Call::Line, {c.endX, c.endY}}));
    EXPECT_EQ(picture.m_x0, c.endX);
    EXPECT_EQ(picture.m_y0, c.endY);
}

// The sum is made first and truncated after. At 90 degrees the rise falls a hair short of 1000:
// from 0 it truncates to 999, from 21000 the shortfall is lost in rounding and gives 22000. The
// tiny positive x part lifts -37000 just enough to truncate to -36999.
INSTANTIATE_TEST_SUITE_P(
    Headings, TurtleStep,
    ::testing::Values(StepCase{0, 0, 0, 1000, 0}, StepCase{0, -5, 7, 995, 7},
                      StepCase{-0.0, 3, 4, 1003, 4}, StepCase{90, 0, 0, 0, 999},
                      StepCase{90, -37000, 21000, -36999, 22000},
                      StepCase{90, 37000, 0, 37000, 999}, StepCase{60, 0, 0, 500, 866},
                      StepCase{180, 0, 0, -999, 0}, StepCase{180, 0, -5000, -999, -4999},
                      // 420 goes into the division as it is, not reduced to 60.
                      StepCase{420, 0, 0, 500, 866}),
    [](const ::testing::TestParamInfo<StepCase>& info) {
        const StepCase& c = info.param;
        return "Heading" + NamePart(c.heading) + "From" + NamePart(c.x) + "And" + NamePart(c.y);
    });

TEST(TurtleStepLimits, CoordinatesSaturateAtThe32BitRange) {
    CLSystem picture;
    // At -45 degrees a step moves about 707 units on each axis, and both starts are 10 units from
    // their limit.
    picture.m_x0 = std::numeric_limits<std::int32_t>::max() - 10;
    picture.m_y0 = std::numeric_limits<std::int32_t>::min() + 10;
    picture.m_startAngle = -45;
    CRecordingDC dc;
    picture.StepForward(dc);
    EXPECT_EQ(picture.m_x0, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(picture.m_y0, std::numeric_limits<std::int32_t>::min());
}

TEST(TurtleStepLimits, NonFiniteHeadingLeavesTheTurtleInPlace) {
    for (double heading :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()}) {
        // Sine and cosine of these headings are NaN, so the step counts as no displacement, yet
        // one segment is still recorded.
        CLSystem picture;
        picture.m_x0 = 12;
        picture.m_y0 = -34;
        picture.m_startAngle = heading;
        CRecordingDC dc;
        picture.StepForward(dc);
        EXPECT_EQ(picture.m_x0, 12) << heading;
        EXPECT_EQ(picture.m_y0, -34) << heading;
        EXPECT_EQ(dc.Segments().size(), 1u);
    }
}

TEST(TurtleTurns, PlusSubtractsAndMinusAddsTheAngleWithoutReduction) {
    CLSystem picture;
    picture.m_depth = 0;
    picture.m_angle = 100;
    picture.m_startAngle = 300;
    CRecordingDC dc;
    picture.Interpret("---", 0, dc);
    // 300 + 3 * 100, not wrapped to 240; the next call goes on from here, 600 - 7 * 100.
    EXPECT_EQ(picture.m_startAngle, 600);
    picture.Interpret("+++++++", 0, dc);
    EXPECT_EQ(picture.m_startAngle, -100);
}

}  // namespace
