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

std::vector<CRecordingDC::Segment> CRecordingDC::Segments() const {
    std::vector<Segment> segments;
    CPoint64 current{0, 0};
    for (const Call& call : m_calls) {
        if (call.kind == Call::Line) {
            segments.push_back({current, call.point});
        }
        current = call.point;
    }
    return segments;
}
