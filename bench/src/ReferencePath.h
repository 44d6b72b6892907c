#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zorvik/engine/CLSystem.h"

class QPainter;

// The straightforward interpreter the program is measured against: recursion with a copy of
// each string per level, and at every step the two divisions, the cosine and the sine. Each
// segment goes to the sink as it is computed.
class ReferenceTurtle {
public:
    struct Sink {
        virtual ~Sink() = default;
        virtual void Segment(std::int32_t x0, std::int32_t y0, std::int32_t x1,
                             std::int32_t y1) = 0;
    };

    ReferenceTurtle(const CLSystem& picture, Sink& sink);
    void Draw();

private:
    void Run(std::string s, int depth);
    void Step();

    std::string m_f, m_x, m_y, m_atom;
    double m_angle;
    int m_depth;
    std::int32_t m_px, m_py;
    double m_heading;
    struct Saved {
        std::int32_t x, y;
        double heading;
    };
    std::vector<Saved> m_stack;
    Sink& m_sink;
};

// Counts the reference's segments: the reference for the engine alone.
struct ReferenceCounter : ReferenceTurtle::Sink {
    std::uint64_t segments = 0;
    void Segment(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override { ++segments; }
};

// Draws each segment with its own QPainter::drawLine, in logical units under the view's
// transform (scale units across the shorter side, y upward, origin at the centre).
class ReferencePainter : public ReferenceTurtle::Sink {
public:
    ReferencePainter(QPainter& painter, int width, int height, std::int32_t scale);
    void Segment(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) override;

private:
    QPainter& m_painter;
};
