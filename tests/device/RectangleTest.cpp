#include <gtest/gtest.h>

#include <random>

#include "zorvik/device/CRasterTarget.h"

namespace {

// Rectangles anywhere, partly or wholly off the bitmap, against the rule pixel by pixel: the
// inside white, the outermost rows and columns of the rectangle black, nothing outside it
// touched.
TEST(RasterRectangle, ClippedRectanglesMatchTheRulePixelByPixel) {
    std::mt19937 rng(5);
    for (int trial = 0; trial < 500; ++trial) {
        const int w = 1 + static_cast<int>(rng() % 30);
        const int h = 1 + static_cast<int>(rng() % 30);
        auto coord = [&](int extent) { return static_cast<int>(rng() % (3u * extent)) - extent; };
        CRect rect{coord(w), coord(h), coord(w), coord(h)};
        CRasterBitmap bitmap(w, h);
        bitmap.Fill(0x80);  // neither colour, so that untouched pixels show
        CRasterTarget(bitmap).DrawRectangle(rect);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const bool inside =
                    x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
                const bool edge =
                    x == rect.left || x == rect.right - 1 || y == rect.top || y == rect.bottom - 1;
                const std::uint8_t expected =
                    !inside ? 0x80 : (edge ? CRasterBitmap::kBlack : CRasterBitmap::kWhite);
                ASSERT_EQ(bitmap.Pixel(x, y), expected)
                    << "trial " << trial << " at " << x << "," << y;
            }
        }
    }
}

}  // namespace
