#include "PathSinkDC.h"

CPathSinkDC::CPathSinkDC(int width, int height) : m_bounds(width, height) {
    SetTarget(&m_bounds);
}

CPoint CPathSinkDC::MoveTo(std::int32_t x, std::int32_t y) {
    const CPoint current = GetCurrentPosition();
    if (current.x != x || current.y != y) {
        m_attached = false;
    }
    return CDC::MoveTo(x, y);
}

bool CPathSinkDC::LineTo(std::int32_t x, std::int32_t y) {
    const CPoint from = GetCurrentPosition();
    const CPoint to{x, y};
    CDC::MoveTo(x, y);
    if (!HasValidMapping()) {
        return true;  // a mapping that maps nothing draws nothing, as on the screen
    }
    const CPoint toDevice = LPtoDP(to);
    if (m_attached) {
        if (toDevice != m_endDevice) {
            ContinuePolyline(to, toDevice);
            m_endDevice = toDevice;
            ++m_points;
        }
        return true;
    }
    const CPoint fromDevice = LPtoDP(from);
    if (fromDevice == toDevice) {
        return true;  // a line inside one pixel draws nothing
    }
    StartPolyline(from, fromDevice, to, toDevice);
    m_points += 2;
    m_endDevice = toDevice;
    m_attached = true;
    return true;
}
