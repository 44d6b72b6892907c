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
// saturated; window != 0. In 64 bits whenever 2 * value * viewport + window cannot overflow
// (every viewport of the program), else in 128: the same result either way.
std::int32_t MapAxis(std::int32_t value, std::int32_t viewport, std::int32_t window,
                     std::int32_t origin) {
    constexpr std::int32_t kFast = std::int32_t{1} << 29;
    if (viewport > -kFast && viewport < kFast) {
        std::int64_t numerator = static_cast<std::int64_t>(value) * viewport;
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
        return SaturateToInt32(static_cast<Wide>(quotient) + origin);
    }
    Wide mapped = RoundDiv(static_cast<Wide>(value) * viewport, window);
    return SaturateToInt32(mapped + origin);
}

// The values v of one axis whose device coordinate map(v) lies in [low, high], as [first, last]:
// map is monotone over the 32-bit range, so both ends are found by bisection with the mapping
// itself, and the range is exact for whatever the mapping does. False when it is empty.
template <class Map>
bool VisibleRange(Map map, std::int32_t low, std::int32_t high, std::int32_t& first,
                  std::int32_t& last) {
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    // The first v in [kMin, kMax + 1] at which the monotone condition becomes true.
    auto firstWhere = [&](auto condition) {
        std::int64_t lo = kMin;
        std::int64_t hi = kMax + 1;
        while (lo < hi) {
            const std::int64_t mid = lo + (hi - lo) / 2;
            if (condition(map(static_cast<std::int32_t>(mid)))) {
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
        return lo;
    };
    std::int64_t a;
    std::int64_t b;
    if (map(static_cast<std::int32_t>(kMin)) <= map(static_cast<std::int32_t>(kMax))) {
        a = firstWhere([&](std::int32_t d) { return d >= low; });
        b = firstWhere([&](std::int32_t d) { return d > high; }) - 1;
    } else {
        a = firstWhere([&](std::int32_t d) { return d <= high; });
        b = firstWhere([&](std::int32_t d) { return d < low; }) - 1;
    }
    if (a > b) {
        return false;
    }
    first = static_cast<std::int32_t>(a);
    last = static_cast<std::int32_t>(b);
    return true;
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

CPoint CDC::LPtoDP(CPoint logical) const {
    if (m_mapMode != MM_ISOTROPIC) {
        return {SaturateToInt32(static_cast<Wide>(logical.x) + m_viewportOrg.x),
                SaturateToInt32(static_cast<Wide>(logical.y) + m_viewportOrg.y)};
    }
    if (!HasValidMapping()) {
        return m_viewportOrg;
    }
    return {MapAxis(logical.x, m_viewportExt.cx, m_windowExt.cx, m_viewportOrg.x),
            MapAxis(logical.y, m_viewportExt.cy, m_windowExt.cy, m_viewportOrg.y)};
}

CPoint CDC::MoveTo(std::int32_t x, std::int32_t y) {
    CPoint previous = m_current;
    m_current = {x, y};
    return previous;
}

bool CDC::LineTo(std::int32_t x, std::int32_t y) {
    CPoint to{x, y};
    if (m_target && HasValidMapping()) {
        m_target->DrawLine(LPtoDP(m_current), LPtoDP(to));
    }
    m_current = to;
    return true;
}

int CDC::GetClipBox(CRect* logical) const {
    CRect device;
    if (!m_target || !m_target->GetDeviceBounds(device)) {
        if (logical) {
            *logical = CRect{};
        }
        return NULLREGION;
    }
    if (m_mapMode == MM_ISOTROPIC && !HasValidMapping()) {
        if (logical) {
            *logical = CRect{};
        }
        return CLIP_ERROR;
    }
    CRect box;
    const bool visibleX = VisibleRange(
        [this](std::int32_t v) {
            return LPtoDP({v, 0}).x;
        },
        device.left, device.right - 1, box.left, box.right);
    const bool visibleY = VisibleRange(
        [this](std::int32_t v) {
            return LPtoDP({0, v}).y;
        },
        device.top, device.bottom - 1, box.top, box.bottom);
    if (!visibleX || !visibleY) {
        box = CRect{1, 1, 0, 0};  // no logical point reaches the device
    }
    if (logical) {
        *logical = box;
    }
    return SIMPLEREGION;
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
