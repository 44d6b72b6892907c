/*
 * Maps a picture onto a printed page. MapPictureToPrintableArea fits it into the area the device
 * reports; when it returns false the mapping is untouched, and the caller can use
 * MapPictureToPrinterPage, which sizes the page from the window through ComputePrintViewport.
 */
#include "zorvik/view/PrintMapping.h"

#include "zorvik/core/Int32Math.h"
#include "zorvik/device/CDC.h"
#include "zorvik/engine/PictureMapping.h"

namespace {

constexpr double kFallbackInches = 72.0;
constexpr double kLargestInches = 3000.0;

// The size in inches that the conversion gives, replaced when it is not above 0 or beyond
// the largest size.
double Bounded(double size) {
    return (size <= 0.0 || size > kLargestInches) ? kFallbackInches : size;
}

}  // namespace

CSize ComputePrintViewport(const CDC& dc, std::int32_t width, std::int32_t height) {
    const int dpiX = dc.GetDeviceCaps(LOGPIXELSX);
    const int dpiY = dc.GetDeviceCaps(LOGPIXELSY);
    CSize size{width, height};
    dc.DPtoHIMETRIC(&size);
    // Bounded also keeps the divisors below above 0.
    const double w = Bounded(size.cx * 0.0254);
    const double h = Bounded(size.cy * 0.0254);
    // Adding 0.5 before the truncation rounds to the nearest pixel: 2.6 becomes 3.1, then 3.
    const std::int32_t vx = zorvik::TruncateToInt32(static_cast<double>(width) * dpiX / w + 0.5);
    const std::int32_t vy = zorvik::TruncateToInt32(static_cast<double>(height) * dpiY / h + 0.5);
    return {vx, vy};
}

bool MapPictureToPrintableArea(CDC& dc, std::int32_t scale) {
    CRect area;
    if (!dc.GetTarget() || !dc.GetTarget()->GetDeviceBounds(area) || area.IsEmpty()) {
        return false;
    }
    MapPictureToArea(dc, scale, area.Width(), area.Height());
    // The area's own corner, for a device whose bounds do not begin at 0.
    const CPoint origin = dc.GetViewportOrg();
    dc.SetViewportOrg(origin.x + area.left, origin.y + area.top);
    return true;
}

void MapPictureToPrinterPage(CDC& dc, std::int32_t scale, std::int32_t width, std::int32_t height) {
    const CSize viewport = ComputePrintViewport(dc, width, height);
    const std::int32_t vx = viewport.cx;
    const std::int32_t vy = viewport.cy;
    // The order matters: the isotropic mode comes before the extents, and the window extent before
    // the viewport extent, which is adjusted to it. The negative height makes y grow upwards.
    dc.SetMapMode(MM_ISOTROPIC);
    dc.SetWindowExt(scale, scale);
    dc.SetViewportExt(vx, zorvik::WrapSub(0, vy));
    dc.SetViewportOrg(vx / 2, vy / 2);
}
