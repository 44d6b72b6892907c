#include "PathSinkDC.h"

#include "zorvik/core/ClipLine.h"
#include "zorvik/device/CRasterTarget.h"

CPathSinkDC::CPathSinkDC(int width, int height) : m_bounds(width, height) {
    SetTarget(&m_bounds);
}

SegmentSinkInfo CPathSinkDC::GetSegmentSinkInfo() const {
    SegmentSinkInfo info;
    info.maySkipInvisible = true;
    info.mayCollapseSubPixel = HasValidMapping();
    return info;
}

CPoint64 CPathSinkDC::MoveTo(std::int64_t x, std::int64_t y) {
    const CPoint64 current = GetCurrentPosition();
    // A move within the pixel of the polyline's end (after a part the engine left out, all of
    // it inside one pixel) keeps the polyline going: the next line starts from that pixel.
    if ((current.x != x || current.y != y) &&
        (!HasValidMapping() || LPtoDP64({x, y}) != m_endDevice)) {
        m_attached = false;
    }
    return CDC::MoveTo(x, y);
}

bool CPathSinkDC::LineTo(std::int64_t x, std::int64_t y) {
    const CPoint64 from = GetCurrentPosition();
    const CPoint64 to{x, y};
    CDC::MoveTo(x, y);
    if (!HasValidMapping()) {
        return true;  // a mapping that maps nothing draws nothing, as on the screen
    }
    const CPoint64 toDevice = LPtoDP64(to);
    if (m_attached) {
        if (toDevice != m_endDevice) {
            ContinuePolyline(to, toDevice);
            m_endDevice = toDevice;
        }
        return true;
    }
    const CPoint64 fromDevice = LPtoDP64(from);
    if (fromDevice == toDevice) {
        return true;  // a line inside one pixel draws nothing
    }
    StartPolyline(from, fromDevice, to, toDevice);
    m_endDevice = toDevice;
    m_attached = true;
    return true;
}

void CPathSinkDC::SetPen(const PenStyle& pen) {
    if (pen != GetPen()) {
        ChangePen(pen);
        m_attached = false;
    }
    CDC::SetPen(pen);
}

bool CPathSinkDC::ClipToArea(CPoint64 a, CPoint64 b, double margin, ClippedLine& line) const {
    CRect area;
    GetTarget()->GetDeviceBounds(area);
    double x0 = static_cast<double>(a.x), y0 = static_cast<double>(a.y);
    double x1 = static_cast<double>(b.x), y1 = static_cast<double>(b.y);
    if (!zorvik::ClipLineToBox(x0, y0, x1, y1, area.left - margin, area.right + margin,
                               area.top - margin, area.bottom + margin)) {
        return false;
    }
    line = {x0, y0, x1, y1};
    return true;
}

double PenGridShift(const PenStyle& pen) {
    return PenDeviceWidth(pen, kScreenPixelsPerInch) % 2 == 0 ? 0.5 : 0.0;
}
