#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "zorvik/core/Geometry.h"
#include "zorvik/device/CDC.h"

class DrawContext;

// A device context that counts the segments of a draw, keeps the bounding box of every point
// the turtle reaches, and optionally writes each segment as a text line "x1 y1 x2 y2" (64-bit
// numbers). It has no clip box, so the draw sends it every segment.
class SegmentWriterDC : public CDC {
public:
    // A write that fails asks `stopOnFailure` to cancel the draw: nothing more can arrive.
    explicit SegmentWriterDC(std::FILE* out = nullptr, DrawContext* stopOnFailure = nullptr);
    ~SegmentWriterDC() override;

    CPoint64 MoveTo(std::int64_t x, std::int64_t y) override;
    bool LineTo(std::int64_t x, std::int64_t y) override;
    int GetClipBox64(CRect64* logical) const override;
    SegmentSinkInfo GetSegmentSinkInfo() const override { return {}; }

    // Writes what is still buffered; false if the stream reported an error.
    bool Flush();
    // The line that says why the segments did not arrive, with the system's reason.
    std::string FailureMessage() const;

    std::uint64_t SegmentCount() const { return m_segments; }
    // Inclusive bounds of all points: left/top are the minima, right/bottom the maxima.
    CRect64 Bounds() const { return m_bounds; }

private:
    void Include(std::int64_t x, std::int64_t y);

    std::FILE* m_out;
    DrawContext* m_stopOnFailure;
    std::vector<char> m_buffer;
    std::size_t m_used = 0;
    bool m_failed = false;
    int m_error = 0;  // errno of the first failed write
    std::uint64_t m_segments = 0;
    bool m_hasPoints = false;
    CRect64 m_bounds;
};
