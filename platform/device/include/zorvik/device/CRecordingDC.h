#pragma once

#include <cstdint>
#include <vector>

#include "zorvik/device/CDC.h"

// A device context that records the turtle's calls in logical coordinates and draws nothing.
// It reports no clip box, so a draw into it sends every segment.
class CRecordingDC : public CDC {
public:
    struct Call {
        enum Kind { Move, Line } kind;
        CPoint point;
        friend bool operator==(const Call&, const Call&) = default;
    };
    struct Segment {
        CPoint from;
        CPoint to;
        friend bool operator==(const Segment&, const Segment&) = default;
    };

    CPoint MoveTo(std::int32_t x, std::int32_t y) override;
    bool LineTo(std::int32_t x, std::int32_t y) override;
    int GetClipBox(CRect* logical) const override;

    const std::vector<Call>& Calls() const { return m_calls; }
    // The segments drawn: the current position before each LineTo and its point.
    std::vector<Segment> Segments() const;
    void Clear() { m_calls.clear(); }

private:
    std::vector<Call> m_calls;
};
