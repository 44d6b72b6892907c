/*
 * Builds the pictures the benchmarks draw and counts their segments. Both FitPicture and
 * PictureSegments start from MakePicture, so strings, angle and depth agree between what is drawn
 * and what is reported. Fitting changes only the start point and the scale.
 */
#include "BenchPictures.h"

#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/PictureBounds.h"
#include "zorvik/engine/SegmentCount.h"

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

std::string ShapeName(Shape shape) {
    switch (shape) {
        case Shape::Snowflake:
            return "snowflake";
        case Shape::Plant:
            return "plant";
        case Shape::Dragon:
            return "dragon";
    }
    return "?";
}

CLSystem MakePicture(Shape shape, int depth) {
    CLSystem picture;  // the built-in snowflake
    picture.m_depth = depth;
    if (shape == Shape::Plant) {
        // The Y string stays as built in, since neither the atom nor the plant's rules contain Y.
        picture.SetAtom("X");
        picture.SetXString("F+[[X]-X]-F[-FX]+X");
        picture.SetFString("FF");
        picture.m_angle = 25;
    } else if (shape == Shape::Dragon) {
        picture.SetAtom("FX");
        picture.SetXString("X+YF+");
        picture.SetYString("-FX-Y");
        // F maps to itself, so only X and Y add steps: the word holds 2^depth F's, 65536 at depth
        // 16.
        picture.SetFString("F");
        picture.m_angle = 90;
    }
    return picture;
}

CLSystem FitPicture(Shape shape, int depth, int width, int height) {
    CLSystem picture = MakePicture(shape, depth);
    PictureBounds bounds;
    DrawContext context;
    MeasurePicture(picture, context, bounds);
    // Centre the picture on the logical origin and let the scale hold it with a margin; the
    // truncation of the steps moves a shifted picture by a few units at most.
    const std::int64_t cx = (bounds.minX + bounds.maxX) / 2;
    const std::int64_t cy = (bounds.minY + bounds.maxY) / 2;
    picture.m_x0 = static_cast<std::int32_t>(picture.m_x0 - cx);
    picture.m_y0 = static_cast<std::int32_t>(picture.m_y0 - cy);
    // The scale spans the shorter side, so the longer one shows more units: at 800 by 600, a width
    // of 8000 units needs only 6000.
    const double spanX =
        static_cast<double>(bounds.maxX - bounds.minX) * std::min(width, height) / width;
    const double spanY =
        static_cast<double>(bounds.maxY - bounds.minY) * std::min(width, height) / height;
    // A needed span of 6000 gives 7300; the added 1000 also keeps the scale positive for a picture
    // without extent.
    picture.m_scale = static_cast<std::int32_t>(std::max(spanX, spanY) * 1.05) + 1000;
    return picture;
}

std::uint64_t PictureSegments(Shape shape, int depth) {
    return CountSegments(MakePicture(shape, depth)).value;
}

CPoint64 CountingDC::MoveTo(std::int64_t, std::int64_t) {
    return {};
}

bool CountingDC::LineTo(std::int64_t, std::int64_t) {
    ++segments;
    return true;
}
