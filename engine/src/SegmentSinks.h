#pragma once

// Where the draw's segments go: through the device context's virtual calls, or straight into a
// raster target.
#include <cstdint>

#include "StepRule.h"
#include "zorvik/device/CDC.h"
#include "zorvik/device/CRasterTarget.h"
#include "zorvik/engine/PictureFields.h"

namespace zorvik::engine {

// Sends segments through the device context's virtual calls, with the record holding the
// turtle's state at each call as the plain interpreter's would (narrowed to its 32-bit fields).
template <bool Clipped>
struct VirtualSink {
    static constexpr bool kClipped = Clipped;
    PictureFields& picture;
    CDC& dc;

    void Segment(std::int64_t x0, std::int64_t y0, double heading, std::int64_t x1,
                 std::int64_t y1) {
        picture.m_x0 = NarrowCoordinate(x0);
        picture.m_y0 = NarrowCoordinate(y0);
        picture.m_startAngle = heading;
        dc.MoveTo(x0, y0);
        picture.m_x0 = NarrowCoordinate(x1);
        picture.m_y0 = NarrowCoordinate(y1);
        dc.LineTo(x1, y1);
    }
};

// Maps and rasterises straight into a raster target behind a device context that allows it:
// the same mapping and the same line rasteriser as CDC::LineTo would use, called without the
// virtual round trips, and each shared end point mapped once.
struct RasterSink {
    static constexpr bool kClipped = true;
    CDC& dc;
    CRasterTarget& target;
    CPoint64 previousLogical{0, 0};
    CPoint64 previousDevice{0, 0};
    bool hasPrevious = false;

    void Segment(std::int64_t x0, std::int64_t y0, double, std::int64_t x1, std::int64_t y1) {
        const CPoint64 from{x0, y0};
        const CPoint64 to{x1, y1};
        const CPoint64 a =
            hasPrevious && previousLogical == from ? previousDevice : dc.LPtoDP64(from);
        const CPoint64 b = dc.LPtoDP64(to);
        target.CRasterTarget::DrawLine64(a, b);
        previousLogical = to;
        previousDevice = b;
        hasPrevious = true;
    }
};

}  // namespace zorvik::engine
