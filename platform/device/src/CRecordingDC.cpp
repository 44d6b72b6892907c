#include "zorvik/device/CRecordingDC.h"

CPoint64 CRecordingDC::MoveTo(std::int64_t x, std::int64_t y) {
    m_calls.push_back({Call::Move, {x, y}});
    return CDC::MoveTo(x, y);
}

bool CRecordingDC::LineTo(std::int64_t x, std::int64_t y) {
    m_calls.push_back({Call::Line, {x, y}});
    return CDC::LineTo(x, y);
}

int CRecordingDC::GetClipBox64(CRect64* logical) const {
    if (logical) {
        *logical = CRect64{};
    }
    return NULLREGION;
}

// Skipping outside a clip box is allowed (the recorder then sees the segments that reach the
// box), but never the sub-pixel collapse or the direct path: every call must be seen.
SegmentSinkInfo CRecordingDC::GetSegmentSinkInfo() const {
    SegmentSinkInfo info;
    info.maySkipInvisible = true;
    return info;
}

void CRecordingDC::SetPen(const PenStyle& pen) {
    m_penChanges.push_back({m_calls.size(), pen});
    CDC::SetPen(pen);
}

std::vector<CRecordingDC::Segment> CRecordingDC::Segments() const {
    std::vector<Segment> segments;
    CPoint64 current{0, 0};
    PenStyle pen;
    auto change = m_penChanges.begin();
    for (std::size_t i = 0; i < m_calls.size(); ++i) {
        for (; change != m_penChanges.end() && change->callsBefore <= i; ++change) {
            pen = change->pen;
        }
        const Call& call = m_calls[i];
        if (call.kind == Call::Line) {
            segments.push_back({current, call.point, pen});
        }
        current = call.point;
    }
    return segments;
}
