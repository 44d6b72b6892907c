#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "zorvik/device/CDC.h"

// A device context that records the turtle's calls in logical coordinates and draws nothing,
// the pen changes among them.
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
        PenStyle pen{};  // the pen it was drawn with
        friend bool operator==(const Segment&, const Segment&) = default;
    };
    // A SetPen call, and where it came: the number of MoveTo and LineTo calls before it.
    struct PenChange {
        std::size_t callsBefore;
        PenStyle pen;
        friend bool operator==(const PenChange&, const PenChange&) = default;
    };

    CPoint64 MoveTo(std::int64_t x, std::int64_t y) override;
    bool LineTo(std::int64_t x, std::int64_t y) override;
    int GetClipBox64(CRect64* logical) const override;
    SegmentSinkInfo GetSegmentSinkInfo() const override;
    void SetPen(const PenStyle& pen) override;

    const std::vector<Call>& Calls() const { return m_calls; }
    // The segments drawn: the current position before each LineTo, its point and the pen.
    std::vector<Segment> Segments() const;
    // Every SetPen call, a repeat of the pen in use included.
    const std::vector<PenChange>& PenChanges() const { return m_penChanges; }
    void Clear() {
        m_calls.clear();
        m_penChanges.clear();
    }

private:
    std::vector<Call> m_calls;
    std::vector<PenChange> m_penChanges;
};
