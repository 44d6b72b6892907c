/*
 * Checks off-screen bitmaps pixel by pixel: first the white ground with its black frame and the
 * state in which a drawing starts, then where a picture's lines land. The expected positions are
 * worked out by hand from the scale and the area's size, and the frame is allowed for in each
 * comparison.
 */
#include "zorvik/export/OffScreenPicture.h"

#include <gtest/gtest.h>

#include "zorvik/device/CDC.h"
#include "zorvik/engine/CLSystem.h"

namespace {

// In a bitmap one or two pixels wide or high this holds for every pixel, so those come out all
// black; 3x3 is the smallest with a white pixel.
bool OnFrame(const CRasterBitmap& b, int x, int y) {
    return x == 0 || y == 0 || x == b.Width() - 1 || y == b.Height() - 1;
}

TEST(OffScreenGround, WhiteInsideABlackOnePixelFrame) {
    struct Size {
        int width;
        int height;
    };
    for (Size s : {Size{640, 480}, Size{3, 3}, Size{2, 2}, Size{1, 1}, Size{1, 5}, Size{7, 2}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        // The drawing does nothing, so what remains is the ground alone.
        const CRasterBitmap b = DrawOffScreen(s.width, s.height, 32, [](CDC&) {});
        ASSERT_EQ(b.Width(), s.width);
        ASSERT_EQ(b.Height(), s.height);
        for (int y = 0; y < s.height; ++y) {
            for (int x = 0; x < s.width; ++x) {
                ASSERT_EQ(b.IsBlack(x, y), OnFrame(b, x, y)) << x << "," << y;
            }
        }
    }
}

TEST(OffScreenGround, TheBitmapHasTheScreensDepthAndTheDrawingStartsUnmapped) {
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        // No mapping mode has the value -1, so the check below also shows that the drawing was
        // called.
        int mode = -1;
        const CRasterBitmap b =
            DrawOffScreen(10, 10, bits, [&mode](CDC& dc) { mode = dc.GetMapMode(); });
        EXPECT_EQ(b.BitsPerPixel(), bits);
        EXPECT_EQ(mode, MM_TEXT);
    }
}

// One step of 1000 units from the centre, with 1000 units across the 100-pixel height: 100
// pixels to the right along row 50, or 50 pixels up column 100 to the top edge.
TEST(OffScreenPicture, TheStepLandsWhereTheMappingPutsIt) {
    struct Case {
        double heading;
        // Both ends are included. At heading 0 the step would reach column 200, but the last
        // column is 199; at 180 the range can start at 1 because column 0 is black from the frame.
        int firstX, lastX, firstY, lastY;
    } cases[] = {{0, 100, 199, 50, 50}, {90, 100, 100, 0, 50}, {180, 1, 100, 50, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE("heading " + std::to_string(c.heading));
        CLSystem step;
        step.SetAtom("F");
        // Depth 0 leaves the atom unexpanded, so exactly one step is drawn.
        step.m_depth = 0;
        step.m_x0 = 0;
        step.m_y0 = 0;
        step.m_scale = 1000;
        step.m_startAngle = c.heading;
        const CRasterBitmap b = RenderPictureBitmap(step, 200, 100, 24);
        for (int y = 0; y < b.Height(); ++y) {
            for (int x = 0; x < b.Width(); ++x) {
                const bool onStep = x >= c.firstX && x <= c.lastX && y >= c.firstY && y <= c.lastY;
                // Equality in both directions also fails on stray pixels or a line thicker than
                // one pixel.
                ASSERT_EQ(b.IsBlack(x, y), onStep || OnFrame(b, x, y)) << x << "," << y;
            }
        }
    }
}

// The built-in snowflake in an 800 by 600 area lies within about x 233 to 599 and y 100 to
// 522, and its start point (-37000, 21000) is at about (233, 205).
TEST(OffScreenPicture, TheBuiltInSnowflakeFillsItsKnownBox) {
    CLSystem snowflake;
    const CRasterBitmap b = RenderPictureBitmap(snowflake, 800, 600, 32);
    // The limits start inside out, so a bitmap with no black pixel fails the checks below.
    int left = 800, right = -1, top = 600, bottom = -1;
    // The loops skip the frame, which would otherwise stretch the box to the whole area.
    for (int y = 1; y < 599; ++y) {
        for (int x = 1; x < 799; ++x) {
            if (b.IsBlack(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    EXPECT_NEAR(left, 233, 1);
    EXPECT_NEAR(right, 599, 1);
    EXPECT_NEAR(top, 100, 1);
    EXPECT_NEAR(bottom, 522, 1);
    // 600 pixels for 133000 units gives 400 - 37000 * 600 / 133000 = 233.1 across and 300 - 21000
    // * 600 / 133000 = 205.3 down.
    EXPECT_TRUE(b.IsBlack(233, 205));
    EXPECT_EQ(snowflake.m_x0, -37000) << "the draw puts the start point back";
}

}  // namespace
