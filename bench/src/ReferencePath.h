#pragma once

#include <cstdint>

#include "PlainInterpreter.h"

class QPainter;

// The straightforward interpreter the program is measured against is the tests' plain
// interpreter (PlainInterpreter.h); these are the sinks its segments go to.

// Counts the reference's segments: the reference for the engine alone.
struct ReferenceCounter : PlainSink {
    std::uint64_t segments = 0;
    void Segment(std::int64_t, std::int64_t, std::int64_t, std::int64_t) override { ++segments; }
};

// Draws each segment with its own QPainter::drawLine, in logical units under the view's
// transform (scale units across the shorter side, y upward, origin at the centre).
class ReferencePainter : public PlainSink {
public:
    ReferencePainter(QPainter& painter, int width, int height, std::int32_t scale);
    void Segment(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) override;

private:
    QPainter& m_painter;
};
