// The fit of a picture that the 32-bit start point cannot centre: the view nearest the centre
// that still shows some of the picture.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>

#include "zorvik/device/CDC.h"
#include "zorvik/device/CRasterTarget.h"
#include "zorvik/engine/CLSystem.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/FitPicture.h"
#include "zorvik/engine/PictureBounds.h"
#include "zorvik/engine/PictureMapping.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

CLSystem Snowflake(std::int32_t depth) {
    CLSystem picture;
    picture.SetAtom("F++F++F");
    picture.SetFString("F-F++F-F");
    picture.m_angle = 60;
    picture.m_depth = depth;
    return picture;
}

struct Seen {
    std::uint64_t segmentsSent = 0;
    int inkInRoom = 0;  // pixels set inside the margin
};

Seen Draw(CLSystem picture) {
    CRasterBitmap bitmap(kWidth, kHeight, 8);
    bitmap.Fill(CRasterBitmap::kWhite);
    CRasterTarget target(bitmap);
    CDC dc(&target);
    MapPictureToArea(dc, picture.m_scale, kWidth, kHeight);
    DrawContext context;
    EXPECT_TRUE(picture.Draw(dc, context).IsCompleted());
    Seen seen;
    seen.segmentsSent = context.Statistics().segmentsSent;
    for (int y = kDefaultFitMargin; y < kHeight - kDefaultFitMargin; ++y) {
        for (int x = kDefaultFitMargin; x < kWidth - kDefaultFitMargin; ++x) {
            seen.inkInRoom += bitmap.Pixel(x, y) != CRasterBitmap::kWhite;
        }
    }
    return seen;
}

// The start point one pixel further toward where the box's centre would be centred, if the
// axis is not centred already and the fields reach it.
bool OnePixelNearer(std::int32_t v, double boxCentre, std::int32_t& out) {
    const std::int64_t pixel = INT32_MAX / kHeight;
    if (std::fabs(boxCentre) < static_cast<double>(pixel)) {
        return false;
    }
    const std::int64_t nearer = v + (boxCentre > 0 ? -pixel : pixel);
    if (nearer < INT32_MIN || nearer > INT32_MAX) {
        return false;
    }
    out = static_cast<std::int32_t>(nearer);
    return true;
}

// From depth 14 on the snowflake is too large for the fields; from 17 on the start point that
// comes nearest to centring it, the corner of the 32-bit range, shows an empty window (its
// steps beyond the square are truncated, so the closing side comes back elsewhere). Every depth
// shows ink, and one pixel nearer the centre on either axis shows none: the nearest view.
TEST(FitNearestView, TheSnowflakeTooLargeForTheFieldsShowsInkNearestTheCentre) {
    for (std::int32_t depth = 15; depth <= 40; ++depth) {
        SCOPED_TRACE("depth " + std::to_string(depth));
        CLSystem picture = Snowflake(depth);
        DrawContext context;
        const FitResult fit =
            FitPictureToArea(picture, kWidth, kHeight, kDefaultFitMargin, context);
        ASSERT_TRUE(fit.measured);
        EXPECT_FALSE(fit.fits);
        EXPECT_EQ(fit.scale, INT32_MAX);
        picture.m_x0 = fit.x0;
        picture.m_y0 = fit.y0;
        picture.m_scale = fit.scale;
        const Seen seen = Draw(picture);
        EXPECT_GT(seen.segmentsSent, 0u);
        EXPECT_GT(seen.inkInRoom, 0);

        PictureBounds box;
        ASSERT_TRUE(MeasurePicture(picture, context, box));
        const double centreX = (box.exactMinX.get_d() + box.exactMaxX.get_d()) / 2;
        const double centreY = (box.exactMinY.get_d() + box.exactMaxY.get_d()) / 2;
        CLSystem nearer = picture;
        if (OnePixelNearer(picture.m_x0, centreX, nearer.m_x0)) {
            EXPECT_EQ(Draw(nearer).inkInRoom, 0) << "x0 " << nearer.m_x0;
        }
        nearer = picture;
        if (OnePixelNearer(picture.m_y0, centreY, nearer.m_y0)) {
            EXPECT_EQ(Draw(nearer).inkInRoom, 0) << "y0 " << nearer.m_y0;
        }
    }
}

}  // namespace
