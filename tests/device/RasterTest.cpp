/*
 * Compares the lines and rectangles of CRasterTarget with simple rules, pixel by pixel. PlainLine
 * walks a whole line and tests each pixel against the bitmap's bounds, which makes it the
 * reference for DrawLine. Random lines go through both into separate bitmaps that must come out
 * identical; fixed cases cover the end point, extreme coordinates and the rectangle's frame.
 */
#include <gtest/gtest.h>

#include <random>

#include "zorvik/device/CRasterTarget.h"

namespace {

// The midpoint rule pixel by pixel, with no clipping, for lines of moderate length.
void PlainLine(CRasterBitmap& bitmap, CPoint a, CPoint b) {
    long long dx = static_cast<long long>(b.x) - a.x, dy = static_cast<long long>(b.y) - a.y;
    long long n = std::max(std::llabs(dx), std::llabs(dy));
    // i stops before n, so the end point is left out, and a line of no length never reaches the
    // division by 2 * n.
    for (long long i = 0; i < n; ++i) {
        long long major = i;
        long long minorDelta = std::llabs(std::llabs(dx) >= std::llabs(dy) ? dy : dx);
        // Rounds i * minorDelta / n to nearest, halves away from the start: from (0,0) to (4,2)
        // the offsets are 0, 1, 1, 2.
        long long num = 2 * i * minorDelta + n;
        long long offset = num / (2 * n);
        long long x, y;
        if (std::llabs(dx) >= std::llabs(dy)) {
            x = a.x + (dx < 0 ? -major : major);
            y = a.y + (dy < 0 ? -offset : offset);
        } else {
            y = a.y + (dy < 0 ? -major : major);
            x = a.x + (dx < 0 ? -offset : offset);
        }
        if (x >= 0 && y >= 0 && x < bitmap.Width() && y < bitmap.Height()) {
            bitmap.SetPixel(static_cast<int>(x), static_cast<int>(y), CRasterBitmap::kBlack);
        }
    }
}

TEST(RasterLine, LeavesTheEndPointOutAndDrawsEveryOtherPixel) {
    CRasterBitmap bitmap(10, 10);
    CRasterTarget target(bitmap);
    target.DrawLine({1, 1}, {5, 1});
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(bitmap.IsBlack(x, 1), x >= 1 && x <= 4) << x;
    }
    target.DrawLine({7, 7}, {7, 7});  // no length, no pixel
    EXPECT_FALSE(bitmap.IsBlack(7, 7));
}

TEST(RasterLine, ClippedLinesMatchThePlainRuleEverywhere) {
    std::mt19937 rng(7);
    for (int trial = 0; trial < 3000; ++trial) {
        int w = 1 + static_cast<int>(rng() % 40), h = 1 + static_cast<int>(rng() % 40);
        // Gives -2 * extent to 3 * extent - 1, for 10 that is -20 to 29, so ends fall on either
        // side of the bitmap as well as inside it.
        auto coord = [&](int extent) {
            return static_cast<int>(rng() % static_cast<unsigned>(extent * 5)) - extent * 2;
        };
        CPoint a{coord(w), coord(h)}, b{coord(w), coord(h)};
        CRasterBitmap fast(w, h), plain(w, h);
        CRasterTarget(fast).DrawLine(a, b);
        PlainLine(plain, a, b);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                ASSERT_EQ(fast.Pixel(x, y), plain.Pixel(x, y))
                    << "trial " << trial << " (" << a.x << "," << a.y << ")-(" << b.x << "," << b.y
                    << ") pixel " << x << "," << y;
            }
        }
    }
}

// The ends are 4294967295 pixels apart, more than a signed 32-bit difference can hold, and far too
// many to walk one by one as PlainLine does.
TEST(RasterLine, LinesFromFarOutsideTheRangeCostOnlyTheirVisiblePart) {
    CRasterBitmap bitmap(100, 100);
    CRasterTarget target(bitmap);
    // From the edge of the 32-bit range through the bitmap's centre row.
    target.DrawLine({-2147483647 - 1, 50}, {2147483647, 50});
    for (int x = 0; x < 100; ++x) {
        EXPECT_TRUE(bitmap.IsBlack(x, 50)) << x;
    }
    EXPECT_FALSE(bitmap.IsBlack(50, 49));
}

TEST(RasterRectangle, WhiteInsideWithAOnePixelBlackFrame) {
    CRasterBitmap bitmap(5, 4);
    // Starting from black shows that the rectangle paints its inside white; right and bottom are
    // exclusive, so the frame lies at column 4 and row 3.
    bitmap.Fill(CRasterBitmap::kBlack);
    CRasterTarget target(bitmap);
    target.DrawRectangle({0, 0, 5, 4});
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            bool edge = x == 0 || x == 4 || y == 0 || y == 3;
            EXPECT_EQ(bitmap.IsBlack(x, y), edge) << x << "," << y;
        }
    }
}

}  // namespace
