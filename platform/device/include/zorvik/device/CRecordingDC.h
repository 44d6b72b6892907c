#pragma once

#include <cstdint>
#include <vector>

#include "zorvik/device/CDC.h"

// A device context that records the turtle's calls in logical coordinates and draws nothing.
// It reports no clip box and allows no collapse, so a draw into it sends every segment; a
// recorder that reports a clip box sees exactly the segments that touch it.
class CRecordingDC : public CDC {
public:
    struct Call {
        enum Kind { Move, Line } kind;
        CPoint64 point;
        friend bool operator==(const Call&, const Call&) = default;
    };
    struct Segment {
        CPoint64 from;
        CPoint64 to;
        friend bool operator==(const Segment&, const Segment&) = default;
    };

    CPoint64 MoveTo(std::int64_t x, std::int64_t y) override;
    bool LineTo(std::int64_t x, std::int64_t y) override;
    int GetClipBox64(CRect64* logical) const override;
    SegmentSinkInfo GetSegmentSinkInfo() const override;

    const std::vector<Call>& Calls() const { return m_calls; }
    // The segments drawn: the current position before each LineTo and its point.
    std::vector<Segment> Segments() const;
    void Clear() { m_calls.clear(); }

private:
    std::vector<Call> m_calls;
};
