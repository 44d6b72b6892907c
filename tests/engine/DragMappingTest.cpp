#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "zorvik/device/CDC.h"
#include "zorvik/engine/PictureMapping.h"

namespace {

CPoint Pixel(std::int32_t x, std::int32_t y, std::int32_t scale, int width, int height) {
    CDC dc;
    MapPictureToArea(dc, scale, width, height);
    return dc.LPtoDP({x, y});
}

// Finer than a pixel per unit the pointer cannot be followed exactly: each move goes to the
// nearest pixel that whole units reach, and over many moves the picture does not fall behind.
TEST(DragStartPoint, OnAScaleFinerThanAPixelTheNearestReachablePixelIsTaken) {
    const int width = 800;
    const int height = 600;
    const std::int32_t scale = 150;  // four pixels a unit
    DragCarry carry;
    std::int32_t x = 3;
    std::int32_t y = -2;
    const CPoint start = Pixel(x, y, scale, width, height);
    for (int move = 1; move <= 30; ++move) {
        const DragResult r = DragStartPoint(x, y, scale, width, height, 1, 1, carry);
        x = r.x0;
        y = r.y0;
        const CPoint now = Pixel(x, y, scale, width, height);
        EXPECT_LE(std::abs(now.x - start.x - move), 2) << move;  // half a unit: two pixels
        EXPECT_LE(std::abs(now.y - start.y - move), 2) << move;
    }
}

TEST(DragStartPoint, AScaleOfZeroOrAnEmptyAreaMovesNothing) {
    DragCarry carry;
    const DragResult zero = DragStartPoint(10, 20, 0, 800, 600, 50, 50, carry);
    EXPECT_EQ(zero.x0, 10);
    EXPECT_EQ(zero.y0, 20);
    const DragResult empty = DragStartPoint(10, 20, 133000, 0, 600, 50, 50, carry);
    EXPECT_EQ(empty.x0, 10);
    EXPECT_EQ(empty.y0, 20);
}

// Dragging past the end of the 32-bit range stops at its end instead of wrapping round to the
// other side of the picture.
TEST(DragStartPoint, CoordinatesStopAtTheEndsOfTheirRange) {
    DragCarry carry;
    const DragResult r =
        DragStartPoint(INT32_MAX - 10, INT32_MIN + 10, INT32_MAX, 500, 500, 400, 400, carry);
    EXPECT_EQ(r.x0, INT32_MAX);
    EXPECT_EQ(r.y0, INT32_MIN);
}

// The logical point at the centre of a pixel, worked out from the mapping's definition: the
// origin at the area's centre, scale units across the shorter side, y upward.
CPoint64 PointAtPixel(CPoint pixel, std::int32_t scale, int width, int height) {
    const double unitsPerPixel = static_cast<double>(scale) / std::min(width, height);
    return {std::llround((pixel.x - width / 2) * unitsPerPixel),
            std::llround((height / 2 - pixel.y) * unitsPerPixel)};
}

// Zooming about the pointer keeps the picture's point under it in its pixel, at every corner
// and edge of windows of even and odd sizes, at the built-in scale and at the scale of the
// snowflake fitted at depth 11, notch after notch in and out.
TEST(ZoomStartPoint, ThePointUnderThePointerStaysInItsPixel) {
    struct Case {
        std::int32_t scale;
        int width;
        int height;
        std::int32_t x0;
        std::int32_t y0;
    };
    const Case cases[] = {{133000, 800, 600, -37000, 21000},
                          {211000000, 800, 600, -105000000, 61000000},
                          {211000000, 1263, 977, 3, -7},
                          {700, 640, 480, 50, -40},
                          {300000000, 1000, 300, -400000000, 100000000}};
    for (const Case& c : cases) {
        const CPoint pointers[] = {{0, 0},
                                   {c.width - 1, 0},
                                   {0, c.height - 1},
                                   {c.width - 1, c.height - 1},
                                   {c.width / 3, c.height / 5},
                                   {c.width / 2, c.height / 2}};
        for (const CPoint pointer : pointers) {
            for (const bool zoomIn : {true, false}) {
                std::int32_t x0 = c.x0;
                std::int32_t y0 = c.y0;
                std::int32_t scale = c.scale;
                for (int notch = 0; notch < 5; ++notch) {
                    const CPoint64 grabbed = PointAtPixel(pointer, scale, c.width, c.height);
                    const std::int32_t next = ZoomedScale(scale, zoomIn);
                    const DragResult r =
                        ZoomStartPoint(x0, y0, scale, next, c.width, c.height, pointer);
                    // The grabbed point keeps its place in the picture: it moves with the start.
                    const CPoint64 moved{grabbed.x + (r.x0 - x0), grabbed.y + (r.y0 - y0)};
                    CDC after;
                    MapPictureToArea(after, next, c.width, c.height);
                    const CPoint now = after.LPtoDP(moved);
                    // Finer than a pixel a unit, the nearest pixel whole units reach.
                    const int shorter = std::min(c.width, c.height);
                    const int slack = next >= shorter ? 0 : (shorter + next - 1) / next;
                    EXPECT_LE(std::abs(now.x - pointer.x), slack)
                        << c.scale << " " << c.width << "x" << c.height << " at " << pointer.x
                        << "," << pointer.y << (zoomIn ? " in" : " out") << " notch " << notch;
                    EXPECT_LE(std::abs(now.y - pointer.y), slack)
                        << c.scale << " " << c.width << "x" << c.height << " at " << pointer.x
                        << "," << pointer.y << (zoomIn ? " in" : " out") << " notch " << notch;
                    x0 = r.x0;
                    y0 = r.y0;
                    scale = next;
                }
            }
        }
    }
}

// The centre's pixel holds the logical origin: zooming about it moves no start point, as the
// plus and minus keys never did.
TEST(ZoomStartPoint, AboutTheCentreTheStartPointStays) {
    for (const std::int32_t scale : {133000, 211000000, 999}) {
        const DragResult r =
            ZoomStartPoint(-37000, 21000, scale, ZoomedScale(scale, true), 800, 600, {400, 300});
        EXPECT_EQ(r.x0, -37000) << scale;
        EXPECT_EQ(r.y0, 21000) << scale;
    }
}

TEST(ZoomedScale, StepsByAQuarterAndAtLeastOneUnitWithinTheRange) {
    struct Case {
        std::int32_t scale;
        bool zoomIn;
        std::int32_t expected;
    };
    const Case cases[] = {{133000, true, 106400},
                          {133000, false, 166250},
                          {4, true, 3},
                          {2, true, 1},
                          {1, true, 1},
                          {1, false, 2},
                          {3, false, 4},
                          {0, true, 0},
                          {0, false, 0},
                          {-133000, true, -106400},
                          {INT32_MAX, false, INT32_MAX},
                          {2000000000, false, INT32_MAX},
                          {INT32_MIN, true, -1717986918}};
    for (const Case& c : cases) {
        EXPECT_EQ(ZoomedScale(c.scale, c.zoomIn), c.expected)
            << c.scale << (c.zoomIn ? " in" : " out");
    }
}

}  // namespace
