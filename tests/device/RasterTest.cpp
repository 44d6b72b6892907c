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

namespace {

class CountingWatcher : public CRasterWatcher {
public:
    void LinesDrawn(const CRasterBitmap&) override { ++calls; }
    int calls = 0;
};

}  // namespace

// The pixels of a box, widened by a pen's reach and clipped to a band's rows, that do not hold
// a byte: none, the one (in device coordinates), or two and more; a pixel set by SetInk lands
// in the band's row and counts as a line for the watcher.
TEST(RasterInk, UnsetPixelsOfABoxInABand) {
    CRasterBitmap bitmap(8, 4);  // device rows 10 to 13
    bitmap.Fill(CRasterBitmap::kBlack);
    CRasterTarget target(bitmap, 96, 10);
    CountingWatcher watcher;
    target.SetWatcher(&watcher, 2);
    EXPECT_EQ(target.Unset({1, 10}, {6, 13}, CRasterBitmap::kBlack, 0).count, 0);
    bitmap.SetPixel(3, 2, CRasterBitmap::kWhite);  // device (3, 12)
    const CRasterTarget::UnsetPixels one = target.Unset({6, 13}, {2, 11}, CRasterBitmap::kBlack, 0);
    EXPECT_EQ(one.count, 1);
    EXPECT_EQ(one.only.x, 3);
    EXPECT_EQ(one.only.y, 12);
    EXPECT_EQ(target.Unset({4, 12}, {6, 13}, CRasterBitmap::kBlack, 0).count, 0);
    EXPECT_EQ(target.Unset({4, 12}, {6, 13}, CRasterBitmap::kBlack, 1).count, 1);  // its reach
    EXPECT_EQ(target.Unset({0, 0}, {7, 9}, CRasterBitmap::kBlack, 0).count, 0);    // above the band
    bitmap.SetPixel(7, 0, CRasterBitmap::kWhite);
    EXPECT_EQ(target.Unset({0, 0}, {7, 20}, CRasterBitmap::kBlack, 0).count, 2);
    target.SetInk({3, 12}, CRasterBitmap::kBlack);
    EXPECT_TRUE(bitmap.IsBlack(3, 2));
    EXPECT_EQ(watcher.calls, 0);
    target.SetInk({7, 10}, CRasterBitmap::kBlack);
    EXPECT_TRUE(bitmap.IsBlack(7, 0));
    EXPECT_EQ(watcher.calls, 1);
    // The bound on the box's side holds for its part in the bitmap: a box far wider than a small
    // bitmap is looked at there.
    constexpr std::int64_t kWide = CRasterTarget::kMostCoveredSide;
    EXPECT_EQ(target.Unset({0, 10}, {kWide, 10}, CRasterBitmap::kBlack, 0).count, 0);  // clipped
    EXPECT_EQ(target.Unset({-kWide, 10}, {kWide, 10}, CRasterBitmap::kBlack, 0).count, 0);
}
