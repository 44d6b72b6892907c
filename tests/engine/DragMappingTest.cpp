#include <gtest/gtest.h>

#include <climits>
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

}  // namespace
