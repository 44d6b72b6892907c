#include "zorvik/device/CDC.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

__extension__ typedef __int128 Wide;

Wide Abs(Wide value) {
    return value < 0 ? -value : value;
}

std::int32_t SaturateToInt32(Wide value) {
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

Wide FloorDiv(Wide numerator, Wide denominator) {
    Wide quotient = numerator / denominator;
    if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0))) {
        --quotient;
    }
    return quotient;
}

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

std::int32_t FloorToInt32(double value) {
    if (!(value > std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (!(value < std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(std::floor(value));
}

std::int32_t CeilToInt32(double value) {
    if (!(value > std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (!(value < std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(std::ceil(value));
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
    Wide dx = RoundDiv(static_cast<Wide>(logical.x) * m_viewportExt.cx, m_windowExt.cx);
    Wide dy = RoundDiv(static_cast<Wide>(logical.y) * m_viewportExt.cy, m_windowExt.cy);
    return {SaturateToInt32(dx + m_viewportOrg.x), SaturateToInt32(dy + m_viewportOrg.y)};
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
    double scaleX = 1.0;
    double scaleY = 1.0;
    if (m_mapMode == MM_ISOTROPIC) {
        if (!HasValidMapping()) {
            if (logical) {
                *logical = CRect{};
            }
            return CLIP_ERROR;
        }
        scaleX = static_cast<double>(m_windowExt.cx) / m_viewportExt.cx;
        scaleY = static_cast<double>(m_windowExt.cy) / m_viewportExt.cy;
    }
    // Device pixel edges one beyond the bounds on each side, mapped back and widened by a unit
    // of the device and two logical units, cover every rounding of the forward mapping.
    auto span = [](double a, double b, double scale, std::int32_t& low, std::int32_t& high) {
        double first = a * scale;
        double second = b * scale;
        double margin = std::fabs(scale) + 2.0;
        low = FloorToInt32(std::fmin(first, second) - margin);
        high = CeilToInt32(std::fmax(first, second) + margin);
    };
    CRect box;
    span(static_cast<double>(device.left) - 1.0 - m_viewportOrg.x,
         static_cast<double>(device.right) + 1.0 - m_viewportOrg.x, scaleX, box.left, box.right);
    span(static_cast<double>(device.top) - 1.0 - m_viewportOrg.y,
         static_cast<double>(device.bottom) + 1.0 - m_viewportOrg.y, scaleY, box.top, box.bottom);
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
