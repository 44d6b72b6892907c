/*
 * Checks how a CDC turns logical units into device pixels in MM_ISOTROPIC, how far its clip box
 * reaches and how it converts pixels to HIMETRIC. The mapping tests share one set-up: a square
 * window extent, a y axis that grows upwards and the origin at the centre. Mapped points are
 * compared with results rounded to the nearest pixel.
 */
#include <gtest/gtest.h>

#include "zorvik/device/CRasterTarget.h"

namespace {

void MapLikeTheView(CDC& dc, int scale, int width, int height) {
    dc.SetMapMode(MM_ISOTROPIC);
    // The window extent goes in before the viewport extent, since isotropic mode cuts the viewport
    // to the window's proportions; in the other order the cut would use the old window extent.
    dc.SetWindowExt(scale, scale);
    dc.SetViewportExt(width, -height);
    dc.SetViewportOrg(width / 2, height / 2);
}

TEST(IsotropicMapping, ShorterSideSpansTheWindowExtent) {
    CDC dc;
    MapLikeTheView(dc, 133000, 800, 600);
    EXPECT_EQ(dc.GetWindowExt(), (CSize{133000, 133000}));
    EXPECT_EQ(dc.GetViewportExt(), (CSize{600, -600}));
    EXPECT_EQ(dc.GetViewportOrg(), (CPoint{400, 300}));
    EXPECT_EQ(dc.LPtoDP({0, 0}), (CPoint{400, 300}));
    // 600 pixels span 133000 units, so x is 400 - 166.92 = 233.08 and y is 300 - 94.74 = 205.26.
    EXPECT_EQ(dc.LPtoDP({-37000, 21000}), (CPoint{233, 205}));
    EXPECT_EQ(dc.LPtoDP({133000 / 2, 133000 / 2}), (CPoint{700, 0}));
}

TEST(IsotropicMapping, TallWindowsCutTheVerticalExtentKeepingItsSign) {
    CDC dc;
    MapLikeTheView(dc, 1000, 300, 900);
    EXPECT_EQ(dc.GetViewportExt(), (CSize{300, -300}));
}

TEST(IsotropicMapping, NegativeScaleTurnsThePictureHalfAround) {
    CDC dc;
    MapLikeTheView(dc, -133000, 800, 600);
    EXPECT_EQ(dc.LPtoDP({-37000, 21000}), (CPoint{567, 395}));
}

TEST(IsotropicMapping, ZeroScaleIsNoMappingAndDrawsNothing) {
    CRasterBitmap bitmap(20, 20);
    CRasterTarget target(bitmap);
    CDC dc(&target);
    MapLikeTheView(dc, 0, 20, 20);
    EXPECT_FALSE(dc.HasValidMapping());
    dc.MoveTo(-5, -5);
    dc.LineTo(5, 5);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            ASSERT_FALSE(bitmap.IsBlack(x, y));
        }
    }
}

TEST(ClipBox, CoversEveryLogicalPointThatLandsOnTheDevice) {
    CRasterBitmap bitmap(800, 600);
    CRasterTarget target(bitmap);
    CDC dc(&target);
    MapLikeTheView(dc, 133000, 800, 600);
    CRect box;
    ASSERT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
    for (CPoint p : {CPoint{-88667, 0}, CPoint{88666, 0}, CPoint{0, 66500}, CPoint{0, -66500}}) {
        CPoint d = dc.LPtoDP(p);
        // 88666 maps to 799.997, which rounds to 800, and -66500 to row 600; both are off the
        // device and ask nothing of the box.
        if (d.x >= 0 && d.x < 800 && d.y >= 0 && d.y < 600) {
            EXPECT_GE(p.x, box.left);
            EXPECT_LE(p.x, box.right);
            EXPECT_GE(p.y, box.top);
            EXPECT_LE(p.y, box.bottom);
        }
    }
    EXPECT_LT(box.left, -88000);
    EXPECT_GT(box.right, 88000);
}

TEST(DeviceCaps, HimetricRoundsHalvesAwayFromZero) {
    struct Dpi : CDrawTarget {
        int dpi;
        explicit Dpi(int d) : dpi(d) {}
        void DrawLine(CPoint, CPoint) override {}
        void DrawRectangle(const CRect&) override {}
        bool GetDeviceBounds(CRect&) const override { return false; }
        int GetLogPixelsX() const override { return dpi; }
        int GetLogPixelsY() const override { return dpi; }
    } printer(600);
    CDC dc(&printer);
    CSize size{800, 600};
    dc.DPtoHIMETRIC(&size);
    // An inch is 2540 HIMETRIC units, so 800 pixels at 600 dpi are 3386.67, rounded to 3387.
    EXPECT_EQ(size, (CSize{3387, 2540}));
}

}  // namespace
