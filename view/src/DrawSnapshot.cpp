#include "zorvik/view/DrawSnapshot.h"

#include <bit>

#include "zorvik/device/CDC.h"
#include "zorvik/device/CRasterBitmap.h"
#include "zorvik/device/CRasterTarget.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/PictureMapping.h"

namespace {

bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool SamePicture(const CLSystem& a, const CLSystem& b) {
    return a.m_x0 == b.m_x0 && a.m_y0 == b.m_y0 && a.m_depth == b.m_depth &&
           a.m_scale == b.m_scale && SameBits(a.m_startAngle, b.m_startAngle) &&
           SameBits(a.m_angle, b.m_angle) && a.m_fString == b.m_fString &&
           a.m_xString == b.m_xString && a.m_yString == b.m_yString && a.m_atom == b.m_atom;
}

}  // namespace

bool DrawSnapshot::SameAs(const DrawSnapshot& other) const {
    return SamePicture(picture, other.picture) && width == other.width && height == other.height &&
           bitsPerPixel == other.bitsPerPixel && logPixels == other.logPixels &&
           ground == other.ground;
}

bool RenderSnapshot(const DrawSnapshot& snapshot, CRasterBitmap& bitmap, DrawContext& context) {
    // A new bitmap is white.
    bitmap = CRasterBitmap(snapshot.width, snapshot.height, snapshot.bitsPerPixel);
    CRasterTarget target(bitmap, snapshot.logPixels);
    CDC dc(&target);
    if (snapshot.ground == DrawSnapshot::Ground::Framed) {
        // A new device context maps one logical unit to one pixel: this is in device units.
        dc.Rectangle(0, 0, snapshot.width, snapshot.height);
    }
    CLSystem picture = snapshot.picture;
    MapPictureToArea(dc, picture.m_scale, snapshot.width, snapshot.height);
    return picture.Draw(dc, context);
}
