#pragma once

// A plain recursive interpreter written straight from the turtle's rules, with a copy of each
// string per level and the two divisions, the cosine and the sine at every step: the reference
// the engine's tests compare the real draw with, bit for bit, and the path the benchmarks
// measure the program against.
//
// The rule of a step: from a point inside the 32-bit square (both coordinates in
// [-2^31, 2^31 - 1]) the formula, each coordinate trunc(c + v) in doubles; from any other point
// the whole displacement (trunc(c), trunc(s)). Positions are exact integers of any size: 64-bit
// while the turtle is in the square or has just left it, GMP integers from there on.
#include <gmpxx.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "zorvik/device/CRecordingDC.h"
#include "zorvik/engine/CLSystem.h"

// Takes each segment as it is computed, in place of the recorded list; a point beyond 64 bits
// comes saturated.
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
        mpz_class m_x, m_y;
        double m_heading;
    };
    // The position: px, py while inside (near), else the exact fx, fy.
    std::int64_t px = 0, py = 0;
    bool outside = false;
    mpz_class fx, fy;
    double heading = 0;
    std::vector<State> stack;
    std::vector<Segment> out;
    std::uint64_t budget = 0;
    PlainSink* sink = nullptr;  // null: segments go to out

    static bool InSquare(std::int64_t v) {
        return v >= std::numeric_limits<std::int32_t>::min() &&
               v <= std::numeric_limits<std::int32_t>::max();
    }

    // The sum truncated toward zero; not a number leaves the coordinate where it was.
    static std::int64_t Truncate(double v, std::int64_t previous) {
        return std::isnan(v) ? previous : static_cast<std::int64_t>(std::trunc(v));
    }

    // The whole displacement of a component.
    static long Whole(double c) { return std::isnan(c) ? 0 : static_cast<long>(std::trunc(c)); }

    // What the record's 32-bit fields hold of a position.
    static std::int32_t Narrow(const mpz_class& v) {
        if (v > std::numeric_limits<std::int32_t>::max()) {
            return std::numeric_limits<std::int32_t>::max();
        }
        if (v < std::numeric_limits<std::int32_t>::min()) {
            return std::numeric_limits<std::int32_t>::min();
        }
        return static_cast<std::int32_t>(v.get_si());
    }

    // What a 64-bit device gets of a position.
    static std::int64_t Saturate(const mpz_class& v) {
        if (v.fits_slong_p()) {
            return v.get_si();
        }
        return sgn(v) < 0 ? std::numeric_limits<std::int64_t>::min()
                          : std::numeric_limits<std::int64_t>::max();
    }

    mpz_class X() const { return outside ? fx : mpz_class(static_cast<long>(px)); }
    mpz_class Y() const { return outside ? fy : mpz_class(static_cast<long>(py)); }

    void MoveTo(const mpz_class& x, const mpz_class& y) {
        if (x.fits_slong_p() && y.fits_slong_p() && InSquare(x.get_si()) && InSquare(y.get_si())) {
            px = x.get_si();
            py = y.get_si();
            outside = false;
        } else {
            fx = x;
            fy = y;
            outside = true;
        }
    }

    void Emit(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
        if (sink != nullptr) {
            sink->Segment(x0, y0, x1, y1);
        } else {
            out.push_back({{x0, y0}, {x1, y1}});
        }
    }

    void Step() {
        double q = 180.0 / heading;
        double a = 3.1415926 / q;
        const double c = std::cos(a) * 1000.0;
        const double s = std::sin(a) * 1000.0;
        if (!outside && InSquare(px) && InSquare(py)) {
            const std::int64_t nx = Truncate(c + static_cast<double>(px), px);
            const std::int64_t ny = Truncate(s + static_cast<double>(py), py);
            Emit(px, py, nx, ny);
            px = nx;
            py = ny;
            return;
        }
        const mpz_class x0 = X();
        const mpz_class y0 = Y();
        const mpz_class x1 = x0 + Whole(c);
        const mpz_class y1 = y0 + Whole(s);
        Emit(Saturate(x0), Saturate(y0), Saturate(x1), Saturate(y1));
        MoveTo(x1, y1);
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
                stack.push_back({X(), Y(), heading});
            } else if (c == ']' && !stack.empty()) {
                MoveTo(stack.back().m_x, stack.back().m_y);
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
