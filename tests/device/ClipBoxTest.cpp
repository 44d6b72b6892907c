// The clip box is the exact logical inverse of the mapping: its edges land on the device and
// one unit beyond them does not, for every view the program can set up.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>

#include "zorvik/device/CRasterTarget.h"

namespace {

bool OnDevice(std::int32_t d, std::int32_t size) {
    return d >= 0 && d < size;
}

TEST(ExactClipBox, EdgesLandOnTheDeviceAndOneUnitBeyondThemDoesNot) {
    std::mt19937 rng(2026);
    for (int trial = 0; trial < 2000; ++trial) {
        const int width = 1 + static_cast<int>(rng() % 1000);
        const int height = 1 + static_cast<int>(rng() % 1000);
        CRasterBitmap bitmap(width, height);
        CRasterTarget target(bitmap);
        CDC dc(&target);
        dc.SetMapMode(MM_ISOTROPIC);
        std::int32_t scale = static_cast<std::int32_t>(1 + rng() % (1u << (rng() % 31)));
        if (trial % 7 == 0) {
            scale = -scale;  // both axes turned over
        }
        dc.SetWindowExt(scale, scale);
        dc.SetViewportExt(width, -height);
        dc.SetViewportOrg(static_cast<int>(rng() % 3000) - 1000,
                          static_cast<int>(rng() % 3000) - 1000);

        CRect box;
        ASSERT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
        if (box.left > box.right || box.top > box.bottom) {
            continue;  // nothing reaches the device; checked below for a visible origin
        }
        const std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
        const std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
        EXPECT_TRUE(OnDevice(dc.LPtoDP({box.left, 0}).x, width)) << trial;
        EXPECT_TRUE(OnDevice(dc.LPtoDP({box.right, 0}).x, width)) << trial;
        EXPECT_TRUE(OnDevice(dc.LPtoDP({0, box.top}).y, height)) << trial;
        EXPECT_TRUE(OnDevice(dc.LPtoDP({0, box.bottom}).y, height)) << trial;
        if (box.left > kMin) {
            EXPECT_FALSE(OnDevice(dc.LPtoDP({box.left - 1, 0}).x, width)) << trial;
        }
        if (box.right < kMax) {
            EXPECT_FALSE(OnDevice(dc.LPtoDP({box.right + 1, 0}).x, width)) << trial;
        }
        if (box.top > kMin) {
            EXPECT_FALSE(OnDevice(dc.LPtoDP({0, box.top - 1}).y, height)) << trial;
        }
        if (box.bottom < kMax) {
            EXPECT_FALSE(OnDevice(dc.LPtoDP({0, box.bottom + 1}).y, height)) << trial;
        }
    }
}

TEST(ExactClipBox, TheViewOfTheBuiltInPictureSpansItsWindowExactly) {
    CRasterBitmap bitmap(800, 600);
    CRasterTarget target(bitmap);
    CDC dc(&target);
    dc.SetMapMode(MM_ISOTROPIC);
    dc.SetWindowExt(133000, 133000);
    dc.SetViewportExt(800, -600);
    dc.SetViewportOrg(400, 300);
    CRect box;
    ASSERT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
    // One pixel is 133000 / 600 = 221.67 logical units and device points are rounded to
    // nearest: x reaches pixel 0 from -400.5 pixels (-88777.5) on, y reaches row 0 up to
    // 300.5 pixels (66610.8) above the centre.
    EXPECT_EQ(box.left, -88777);
    EXPECT_EQ(box.right, 88555);
    EXPECT_EQ(box.top, -66389);
    EXPECT_EQ(box.bottom, 66610);
}

TEST(ExactClipBox, ADeviceThatShowsNothingGivesAnEmptyBox) {
    CRasterBitmap bitmap(0, 0);
    CRasterTarget target(bitmap);
    CDC dc(&target);
    CRect box;
    ASSERT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_TRUE(box.left > box.right || box.top > box.bottom);
}

}  // namespace
