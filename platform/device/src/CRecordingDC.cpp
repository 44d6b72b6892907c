#include "zorvik/device/CRecordingDC.h"

CPoint CRecordingDC::MoveTo(std::int32_t x, std::int32_t y) {
    m_calls.push_back({Call::Move, {x, y}});
    return CDC::MoveTo(x, y);
}

bool CRecordingDC::LineTo(std::int32_t x, std::int32_t y) {
    m_calls.push_back({Call::Line, {x, y}});
    return CDC::LineTo(x, y);
}

int CRecordingDC::GetClipBox(CRect* logical) const {
    if (logical) {
        *logical = CRect{};
    }
    return NULLREGION;
}

std::vector<CRecordingDC::Segment> CRecordingDC::Segments() const {
    std::vector<Segment> segments;
    CPoint current{0, 0};
    for (const Call& call : m_calls) {
        if (call.kind == Call::Line) {
            segments.push_back({current, call.point});
        }
        current = call.point;
    }
    return segments;
}
