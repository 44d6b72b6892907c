#include "zorvik/device/CDC.h"

#include "WideArithmetic.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

using zorvik::device::Abs;
using zorvik::device::FloorDiv;
using zorvik::device::SaturateToInt32;
using zorvik::device::Wide;

// numerator / denominator rounded to nearest, halves toward +infinity; denominator != 0.
Wide RoundDiv(Wide numerator, Wide denominator) {
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    return FloorDiv(2 * numerator + denominator, 2 * denominator);
}

// value * 2540 / dpi rounded to nearest with halves away from zero.
std::int32_t ToHimetric(std::int32_t value, int dpi) {
    if (dpi <= 0) {
        return 0;
    }
    Wide numerator = static_cast<Wide>(value) * 2540;
    Wide magnitude = numerator < 0 ? -numerator : numerator;
    Wide rounded = (2 * magnitude + dpi) / (2 * static_cast<Wide>(dpi));
    return SaturateToInt32(numerator < 0 ? -rounded : rounded);
}

// value * viewport / window rounded to nearest (halves toward +infinity), plus the origin,
// unsaturated; window != 0. In 64 bits whenever 2 * value * viewport + window cannot overflow
// (a 32-bit value and every viewport of the program), else in 128: the same result either way.
Wide MapAxis(std::int64_t value, std::int32_t viewport, std::int32_t window, std::int32_t origin) {
    constexpr std::int32_t kFast = std::int32_t{1} << 29;
    if (viewport > -kFast && viewport < kFast &&
        value >= std::numeric_limits<std::int32_t>::min() &&
        value <= std::numeric_limits<std::int32_t>::max()) {
        std::int64_t numerator = value * viewport;
        std::int64_t denominator = window;
        if (denominator < 0) {
            numerator = -numerator;
            denominator = -denominator;
        }
        numerator = 2 * numerator + denominator;
        denominator *= 2;
        std::int64_t quotient = numerator / denominator;
        if (numerator % denominator != 0 && numerator < 0) {
            --quotient;
        }
        return static_cast<Wide>(quotient) + origin;
    }
    return RoundDiv(static_cast<Wide>(value) * viewport, window) + origin;
}

std::int64_t SaturateToInt64(Wide value) {
    if (value > std::numeric_limits<std::int64_t>::max()) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (value < std::numeric_limits<std::int64_t>::min()) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(value);
}

// The values v of one axis whose device coordinate map(v) lies in [low, high], as [first, last]:
// map is monotone over the 64-bit range, so both ends are found by bisection with the mapping
// itself, and the range is exact for whatever the mapping does. False when it is empty.
template <class Map>
bool VisibleRange(Map map, std::int32_t low, std::int32_t high, std::int64_t& first,
                  std::int64_t& last) {
    constexpr Wide kMin = std::numeric_limits<std::int64_t>::min();
    constexpr Wide kMax = std::numeric_limits<std::int64_t>::max();
    // The first v in [kMin, kMax + 1] at which the monotone condition becomes true.
    auto firstWhere = [&](auto condition) {
        Wide lo = kMin;
        Wide hi = kMax + 1;
        while (lo < hi) {
            const Wide mid = lo + (hi - lo) / 2;
            if (condition(map(static_cast<std::int64_t>(mid)))) {
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
        return lo;
    };
    Wide a;
    Wide b;
    if (map(static_cast<std::int64_t>(kMin)) <= map(static_cast<std::int64_t>(kMax))) {
        a = firstWhere([&](Wide d) { return d >= low; });
        b = firstWhere([&](Wide d) { return d > high; }) - 1;
    } else {
        a = firstWhere([&](Wide d) { return d <= high; });
        b = firstWhere([&](Wide d) { return d < low; }) - 1;
    }
    if (a > b) {
        return false;
    }
    first = static_cast<std::int64_t>(a);
    last = static_cast<std::int64_t>(b);
    return true;
}

// Device coordinates handed to a target: within 2^60 of the origin, so that the rasteriser's
// products stay inside 128 bits. Only a line whose ends lie further out (a turtle near the end
// of the 64-bit range on a scale of a few units) is cut by this.
constexpr std::int64_t kDeviceLimit = std::int64_t{1} << 60;

std::int64_t LimitDevice(Wide value) {
    return static_cast<std::int64_t>(std::clamp<Wide>(value, -kDeviceLimit, kDeviceLimit));
}

bool FitsInt32(CPoint64 p) {
    return p.x >= std::numeric_limits<std::int32_t>::min() &&
           p.x <= std::numeric_limits<std::int32_t>::max() &&
           p.y >= std::numeric_limits<std::int32_t>::min() &&
           p.y <= std::numeric_limits<std::int32_t>::max();
}

CPoint Narrow(CPoint64 p) {
    return {static_cast<std::int32_t>(p.x), static_cast<std::int32_t>(p.y)};
}

}  // namespace

int CDC::SetMapMode(int mode) {
    int previous = m_mapMode;
    m_mapMode = mode;
    if (mode == MM_TEXT) {
        m_windowExt = {1, 1};
        m_viewportExt = {1, 1};
    }
    return previous;
}

CSize CDC::SetWindowExt(std::int32_t cx, std::int32_t cy) {
    CSize previous = m_windowExt;
    if (m_mapMode == MM_ISOTROPIC) {
        m_windowExt = {cx, cy};
        FixIsotropicExtent();
    }
    return previous;
}

CSize CDC::SetViewportExt(std::int32_t cx, std::int32_t cy) {
    CSize previous = m_viewportExt;
    if (m_mapMode == MM_ISOTROPIC) {
        m_viewportExt = {cx, cy};
        FixIsotropicExtent();
    }
    return previous;
}

CPoint CDC::SetViewportOrg(std::int32_t x, std::int32_t y) {
    CPoint previous = m_viewportOrg;
    m_viewportOrg = {x, y};
    return previous;
}

// Both axes get the same unit: the axis whose viewport-to-window ratio is the larger is cut down
// to the other's ratio, keeping its sign, and never to zero. Pixels are square on every device
// of the program, so the ratio is measured in pixels.
void CDC::FixIsotropicExtent() {
    const CSize& w = m_windowExt;
    CSize& v = m_viewportExt;
    if (w.cx == 0 || w.cy == 0 || v.cx == 0 || v.cy == 0) {
        return;
    }
    Wide wx = Abs(static_cast<Wide>(w.cx));
    Wide wy = Abs(static_cast<Wide>(w.cy));
    Wide vx = Abs(static_cast<Wide>(v.cx));
    Wide vy = Abs(static_cast<Wide>(v.cy));
    if (vx * wy > vy * wx) {
        std::int32_t adjusted = SaturateToInt32(RoundDiv(vy * wx, wy));
        if (adjusted == 0) {
            adjusted = 1;
        }
        v.cx = v.cx < 0 ? -adjusted : adjusted;
    } else if (vy * wx > vx * wy) {
        std::int32_t adjusted = SaturateToInt32(RoundDiv(vx * wy, wx));
        if (adjusted == 0) {
            adjusted = 1;
        }
        v.cy = v.cy < 0 ? -adjusted : adjusted;
    }
}

bool CDC::HasValidMapping() const {
    return m_windowExt.cx != 0 && m_windowExt.cy != 0;
}

// The unsaturated device coordinates of a logical point, per axis.
static Wide DeviceX(const CDC& dc, std::int64_t x) {
    if (dc.GetMapMode() != MM_ISOTROPIC) {
        return static_cast<Wide>(x) + dc.GetViewportOrg().x;
    }
    if (!dc.HasValidMapping()) {
        return dc.GetViewportOrg().x;
    }
    return MapAxis(x, dc.GetViewportExt().cx, dc.GetWindowExt().cx, dc.GetViewportOrg().x);
}

static Wide DeviceY(const CDC& dc, std::int64_t y) {
    if (dc.GetMapMode() != MM_ISOTROPIC) {
        return static_cast<Wide>(y) + dc.GetViewportOrg().y;
    }
    if (!dc.HasValidMapping()) {
        return dc.GetViewportOrg().y;
    }
    return MapAxis(y, dc.GetViewportExt().cy, dc.GetWindowExt().cy, dc.GetViewportOrg().y);
}

CPoint CDC::LPtoDP(CPoint64 logical) const {
    return {SaturateToInt32(DeviceX(*this, logical.x)), SaturateToInt32(DeviceY(*this, logical.y))};
}

CPoint64 CDC::LPtoDP64(CPoint64 logical) const {
    return {SaturateToInt64(DeviceX(*this, logical.x)), SaturateToInt64(DeviceY(*this, logical.y))};
}

CPoint64 CDC::MoveTo(std::int64_t x, std::int64_t y) {
    CPoint64 previous = m_current;
    m_current = {x, y};
    return previous;
}

// The line is mapped without narrowing: its device end points may lie far beyond the 32-bit
// range, and the target draws the part of that line that reaches it.
bool CDC::LineTo(std::int64_t x, std::int64_t y) {
    CPoint64 to{x, y};
    if (m_target && HasValidMapping()) {
        const CPoint64 a{LimitDevice(DeviceX(*this, m_current.x)),
                         LimitDevice(DeviceY(*this, m_current.y))};
        const CPoint64 b{LimitDevice(DeviceX(*this, to.x)), LimitDevice(DeviceY(*this, to.y))};
        m_target->DrawLine64(a, b);
    }
    m_current = to;
    return true;
}

SegmentSinkInfo CDC::GetSegmentSinkInfo() const {
    SegmentSinkInfo info;
    info.maySkipInvisible = true;
    if (m_target && HasValidMapping()) {
        info.mayCollapseSubPixel = m_target->LeavesOutEndPoints();
        info.directRaster = m_target->DirectRasterTarget();
        // The raster target is opaque: a pen never blends with what a pixel held.
        info.mayLeaveOutCovered = info.directRaster != nullptr;
    }
    return info;
}

int CDC::GetClipBox64(CRect64* logical) const {
    CRect device;
    if (!m_target || !m_target->GetDeviceBounds(device)) {
        if (logical) {
            *logical = CRect64{};
        }
        return NULLREGION;
    }
    if (m_mapMode == MM_ISOTROPIC && !HasValidMapping()) {
        if (logical) {
            *logical = CRect64{};
        }
        return CLIP_ERROR;
    }
    CRect64 box;
    const bool visibleX = VisibleRange([this](std::int64_t v) { return DeviceX(*this, v); },
                                       device.left, device.right - 1, box.left, box.right);
    const bool visibleY = VisibleRange([this](std::int64_t v) { return DeviceY(*this, v); },
                                       device.top, device.bottom - 1, box.top, box.bottom);
    if (!visibleX || !visibleY) {
        box = CRect64{1, 1, 0, 0};  // no logical point reaches the device
    }
    if (logical) {
        *logical = box;
    }
    return SIMPLEREGION;
}

int CDC::GetClipBox(CRect* logical) const {
    CRect64 box;
    const int region = GetClipBox64(&box);
    if (logical) {
        // The part of the box inside the 32-bit range: empty when none of it lies there.
        constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
        constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
        if (box.left > box.right || box.top > box.bottom || box.right < kMin || box.left > kMax ||
            box.bottom < kMin || box.top > kMax) {
            *logical = CRect{1, 1, 0, 0};
        } else {
            *logical = CRect{SaturateToInt32(box.left), SaturateToInt32(box.top),
                             SaturateToInt32(box.right), SaturateToInt32(box.bottom)};
        }
    }
    return region;
}

// Cuts the line to the square of kSquare pixels about the origin (Liang-Barsky with exact
// fractions) and draws the rest with the 32-bit DrawLine.
void CDrawTarget::DrawLine64(CPoint64 from, CPoint64 to) {
    if (FitsInt32(from) && FitsInt32(to)) {
        DrawLine(Narrow(from), Narrow(to));
        return;
    }
    constexpr Wide kSquare = Wide{1} << 30;
    const Wide dx = static_cast<Wide>(to.x) - from.x;
    const Wide dy = static_cast<Wide>(to.y) - from.y;
    // t in [0, 1] as fractions num / den, den > 0.
    Wide t0n = 0, t0d = 1, t1n = 1, t1d = 1;
    auto clip = [&](Wide p, Wide q) {  // p t <= q
        if (p == 0) {
            return q >= 0;
        }
        Wide n = q, d = p;
        if (d < 0) {
            n = -n;
            d = -d;
        }
        if (p < 0) {  // t >= n / d
            if (n * t0d > t0n * d) {
                t0n = n;
                t0d = d;
            }
        } else if (n * t1d < t1n * d) {  // t <= n / d
            t1n = n;
            t1d = d;
        }
        return t0n * t1d <= t1n * t0d;
    };
    if (!clip(-dx, from.x + kSquare) || !clip(dx, kSquare - from.x) ||
        !clip(-dy, from.y + kSquare) || !clip(dy, kSquare - from.y)) {
        return;
    }
    auto at = [](Wide start, Wide delta, Wide n, Wide d) {
        return static_cast<std::int32_t>(start + RoundDiv(delta * n, d));
    };
    DrawLine({at(from.x, dx, t0n, t0d), at(from.y, dy, t0n, t0d)},
             {at(from.x, dx, t1n, t1d), at(from.y, dy, t1n, t1d)});
}

int CDC::GetDeviceCaps(int index) const {
    switch (index) {
        case LOGPIXELSX:
            return m_target ? m_target->GetLogPixelsX() : 96;
        case LOGPIXELSY:
            return m_target ? m_target->GetLogPixelsY() : 96;
        default:
            return 0;
    }
}

void CDC::DPtoHIMETRIC(CSize* size) const {
    if (!size) {
        return;
    }
    size->cx = ToHimetric(size->cx, GetDeviceCaps(LOGPIXELSX));
    size->cy = ToHimetric(size->cy, GetDeviceCaps(LOGPIXELSY));
}

bool CDC::Rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    if (!m_target) {
        return false;
    }
    CPoint a = LPtoDP({left, top});
    CPoint b = LPtoDP({right, bottom});
    CRect rect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    m_target->DrawRectangle(rect);
    return true;
}

void CDC::SetPen(const PenStyle& pen) {
    m_pen = pen;
    if (m_target != nullptr) {
        m_target->SetPen(pen);
    }
}
