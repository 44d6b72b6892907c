#pragma once

// A plain recursive interpreter written straight from the turtle's rules, with a copy of each
// string per level and the two divisions, the cosine and the sine at every step, positions in
// 64 bits: the reference the engine's tests compare the real draw with, bit for bit, and the
// path the benchmarks measure the program against.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "zorvik/device/CRecordingDC.h"
#include "zorvik/engine/CLSystem.h"

// Takes each segment as it is computed, in place of the recorded list.
struct PlainSink {
    virtual ~PlainSink() = default;
    virtual void Segment(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) = 0;
};

// budget counts the characters still to be read; a run that uses it up stops early and is too
// large to compare.
struct Plain {
    using Segment = CRecordingDC::Segment;

    std::string f, x, y;
    double angle = 0;
    struct State {
        std::int64_t m_x, m_y;
        double m_heading;
    };
    std::int64_t px = 0, py = 0;
    double heading = 0;
    std::vector<State> stack;
    std::vector<Segment> out;
    std::uint64_t budget = 0;
    PlainSink* sink = nullptr;  // null: segments go to out

    // The sum truncated toward zero; at the ends of the 64-bit range it stays on the end.
    static std::int64_t Truncate(double v, std::int64_t previous) {
        if (std::isnan(v)) {
            return previous;
        }
        if (v >= 9223372036854775808.0) {
            return std::numeric_limits<std::int64_t>::max();
        }
        if (v < -9223372036854775808.0) {
            return std::numeric_limits<std::int64_t>::min();
        }
        return static_cast<std::int64_t>(std::trunc(v));
    }

    // What the record's 32-bit fields hold of a position.
    static std::int32_t Narrow(std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(
            v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    }

    void Step() {
        double q = 180.0 / heading;
        double a = 3.1415926 / q;
        std::int64_t nx = Truncate(std::cos(a) * 1000.0 + static_cast<double>(px), px);
        std::int64_t ny = Truncate(std::sin(a) * 1000.0 + static_cast<double>(py), py);
        if (sink != nullptr) {
            sink->Segment(px, py, nx, ny);
        } else {
            out.push_back({{px, py}, {nx, ny}});
        }
        px = nx;
        py = ny;
    }

    void Run(std::string s, int d) {
        for (std::size_t i = 0; i < s.size() && budget > 0; ++i) {
            --budget;
            char c = s[i];
            if (c == 'F') {
                if (d > 0) {
                    Run(f, d - 1);
                } else {
                    Step();
                }
            } else if (c == 'X' && d > 0) {
                Run(x, d - 1);
            } else if (c == 'Y' && d > 0) {
                Run(y, d - 1);
            } else if (c == '+') {
                heading = heading - angle;
            } else if (c == '-') {
                heading = angle + heading;
            } else if (c == '[') {
                stack.push_back({px, py, heading});
            } else if (c == ']' && !stack.empty()) {
                px = stack.back().m_x;
                py = stack.back().m_y;
                heading = stack.back().m_heading;
                stack.pop_back();
            }
        }
    }
};

inline Plain RunPlain(const CLSystem& picture, std::uint64_t budget, PlainSink* sink = nullptr) {
    Plain plain;
    plain.sink = sink;
    plain.f = picture.GetFString().Bytes();
    plain.x = picture.GetXString().Bytes();
    plain.y = picture.GetYString().Bytes();
    plain.angle = picture.m_angle;
    plain.px = picture.m_x0;
    plain.py = picture.m_y0;
    plain.heading = picture.m_startAngle;
    plain.budget = budget;
    plain.Run(picture.GetAtom().Bytes(), picture.m_depth);
    return plain;
}

// The whole picture, every segment to sink.
inline void RunPlain(const CLSystem& picture, PlainSink& sink) {
    RunPlain(picture, std::numeric_limits<std::uint64_t>::max(), &sink);
}
