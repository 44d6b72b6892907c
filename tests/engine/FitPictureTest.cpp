#include <gtest/gtest.h>
#include <ostream>

#include <algorithm>
#include <string>

#include "BoxPixels.h"
#include "zorvik/device/CDC.h"
#include "zorvik/engine/CLSystem.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/FitPicture.h"
#include "zorvik/engine/PictureMapping.h"

namespace {

struct FitCase {
    const char* name;
    const char* atom;
    const char* fString;
    const char* xString;
    const char* yString;
    double angle;
    std::int32_t depth;
    double startAngle;
    std::int32_t width;
    std::int32_t height;
    std::int32_t scale;  // before the fit: the sign is kept
};

// Readable in the test list in place of the bytes of the case.
void PrintTo(const FitCase& c, std::ostream* out) {
    *out << c.name << ": atom '" << c.atom << "', depth " << c.depth << ", " << c.width << "x"
         << c.height << ", scale " << c.scale;
}

class FitTest : public ::testing::TestWithParam<FitCase> {};

// After the fit the box lies inside the area less the margin, touches the margin on both ends
// of at least one axis (to the pixel the centring leaves), and is centred on the other.
TEST_P(FitTest, TheFittedBoxFillsTheAreaWithinTheMargin) {
    const FitCase& c = GetParam();
    CLSystem picture;
    picture.SetAtom(c.atom);
    picture.SetFString(c.fString);
    picture.SetXString(c.xString);
    picture.SetYString(c.yString);
    picture.m_angle = c.angle;
    picture.m_depth = c.depth;
    picture.m_startAngle = c.startAngle;
    picture.m_scale = c.scale;
    picture.m_x0 = 900000;  // far off the window to start with
    picture.m_y0 = -700000;
    const int m = kDefaultFitMargin;
    DrawContext context;
    const FitResult fit = FitPictureToArea(picture, c.width, c.height, m, context);
    ASSERT_TRUE(fit.measured);
    EXPECT_TRUE(fit.fits);
    EXPECT_EQ(fit.scale < 0, c.scale < 0) << "the fit keeps a mirrored picture mirrored";
    picture.m_x0 = fit.x0;
    picture.m_y0 = fit.y0;
    picture.m_scale = fit.scale;
    const Pixels p = BoxPixels(picture, c.width, c.height);
    EXPECT_GE(p.left, m);
    EXPECT_LE(p.right, c.width - 1 - m);
    EXPECT_GE(p.top, m);
    EXPECT_LE(p.bottom, c.height - 1 - m);
    const bool touchesX = p.left - m <= 1 && (c.width - 1 - m) - p.right <= 1;
    const bool touchesY = p.top - m <= 1 && (c.height - 1 - m) - p.bottom <= 1;
    EXPECT_TRUE(touchesX || touchesY)
        << p.left << ".." << p.right << " x " << p.top << ".." << p.bottom;
    EXPECT_LE(std::abs((p.left - m) - ((c.width - 1 - m) - p.right)), 1) << "centred in x";
    EXPECT_LE(std::abs((p.top - m) - ((c.height - 1 - m) - p.bottom)), 1) << "centred in y";
}

INSTANTIATE_TEST_SUITE_P(
    Systems, FitTest,
    ::testing::Values(
        FitCase{"Snowflake", "F++F++F", "F-F++F-F", "", "", 60, 4, 0, 800, 528, 133000},
        FitCase{"SnowflakeDeepTurned", "F++F++F", "F-F++F-F", "", "", 60, 7, 17, 640, 480, 133000},
        FitCase{"DragonTall", "FX", "F", "X+YF+", "-FX-Y", 90, 12, 0, 300, 700, 50000},
        FitCase{"PlantWide", "X", "FF", "F-[[X]+X]+F[+FX]-X", "", 22.5, 5, 90, 1200, 300, 80000},
        FitCase{"HorizontalLine", "FFFF", "F", "", "", 90, 3, 0, 500, 500, 1000},
        FitCase{"VerticalLineMirrored", "FFF", "FF", "", "", 90, 4, 90, 400, 600, -90000},
        FitCase{"HilbertSmallArea", "X", "F", "-YF+XFX+FY-", "+XF-YFY-FX+", 90, 5, 0, 40, 30,
                133000}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

// A picture without segments has nothing to fit; an odd-sized area still fits a square.
TEST(FitPicture, NoSegmentsIsNothingToFitAndOddAreasFit) {
    DrawContext context;
    CLSystem turns;
    turns.SetAtom("+-+");
    const FitResult nothing = FitPictureToArea(turns, 800, 600, 8, context);
    EXPECT_FALSE(nothing.measured);

    CLSystem square;
    square.SetAtom("F+F+F+F");
    square.m_angle = 90;
    square.m_depth = 0;
    const FitResult fit = FitPictureToArea(square, 801, 601, 8, context);
    ASSERT_TRUE(fit.measured);
    EXPECT_TRUE(fit.fits);
}

// A line longer than the largest scale can show: the largest scale, centred, and the fit says
// that the picture does not fit. A line that runs one way from its start cannot even be
// centred, since the start point would leave the 32-bit range: it goes to the range's end.
TEST(FitPicture, APictureTooLargeForTheScaleGetsTheLargestScaleCentred) {
    CLSystem line;
    line.SetAtom("[F]++++F");  // both ways from the start
    line.SetFString("FFFFFFFFFF");
    line.m_angle = 45;
    line.m_depth = 7;  // twenty million steps: twenty thousand million units
    line.m_x0 = 12345;
    line.m_y0 = -999;
    DrawContext context;
    const FitResult fit = FitPictureToArea(line, 800, 600, 8, context);
    ASSERT_TRUE(fit.measured);
    EXPECT_FALSE(fit.fits);
    EXPECT_EQ(fit.scale, INT32_MAX);
    line.m_x0 = fit.x0;
    line.m_y0 = fit.y0;
    line.m_scale = fit.scale;
    const Pixels p = BoxPixels(line, 800, 600);
    EXPECT_LE(std::abs(p.left + p.right - 799), 1) << "centred";
    EXPECT_LE(std::abs(p.top + p.bottom - 599), 1) << "centred";

    CLSystem oneWay = line;
    oneWay.SetAtom("F");
    const FitResult end = FitPictureToArea(oneWay, 800, 600, 8, context);
    EXPECT_FALSE(end.fits);
    EXPECT_EQ(end.scale, INT32_MAX);
    EXPECT_EQ(end.x0, INT32_MIN);
}

}  // namespace
