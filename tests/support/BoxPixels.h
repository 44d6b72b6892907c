#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "zorvik/device/CDC.h"
#include "zorvik/engine/CLSystem.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/FitPicture.h"
#include "zorvik/engine/PictureMapping.h"

// The pixels of the picture's box as an area of width x height shows it at the picture's scale:
// what a fit must bring inside the area, measured the way the engine measures a fit.
struct Pixels {
    std::int64_t left, right, top, bottom;
};

inline Pixels BoxPixels(const CLSystem& picture, std::int32_t width, std::int32_t height) {
    DrawContext context;
    PictureBox box;
    EXPECT_TRUE(MeasurePictureBox(picture, context, box));
    CDC dc;
    MapPictureToArea(dc, picture.m_scale, width, height);
    const CPoint64 a = dc.LPtoDP64({box.minX, box.minY});
    const CPoint64 b = dc.LPtoDP64({box.maxX, box.maxY});
    return {std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y)};
}
