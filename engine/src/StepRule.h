#pragma once

// The turtle's step: the one rule behind CLSystem::StepForward, every draw, every effect of a
// skipped expansion and the bounds pass.
//
// Inside the 32-bit square (a step that starts with both coordinates in [-2^31, 2^31 - 1]) a
// step is the program's formula: per axis v' = trunc(c + v), the sum taken in doubles, with
// c = cos(a) * 1000.0 for x and sin(a) * 1000.0 for y, a = 3.1415926 / (180.0 / h). Its end is
// kept exactly however far it lies: |v| <= 2^31 and |c| <= 1000, so the sum is exact to far
// below a unit and its truncation fits any 64-bit integer.
//
// Outside the square (either coordinate beyond it) a step moves by the heading's one whole
// displacement (trunc(c), trunc(s)), wherever the turtle stands. That is the formula's own
// movement away from the origin wherever a double still holds the fraction, and it needs no
// doubles at all: positions are exact integers of any size (64-bit while they fit, GMP's
// integers beyond), never clamped and never wrapped.
//
// Why skipping stays exact under this rule:
// - Outside. A piece of the expansion (a symbol at some depth from some heading) moves every
//   one of its steps by the displacement of that step's heading, which depends on nothing but
//   the headings the rules produce from the piece's start heading. So wherever the piece
//   starts, if every one of its steps starts outside the square, the piece is one translation,
//   and its points (start, step ends, places a ']' goes back to) are the start plus fixed
//   offsets. Their box relative to the start is fixed too. If that box, moved to the start,
//   keeps off the square, every point where a step starts lies outside it, so the assumption
//   holds for every step: the piece is applied in one step (FarEffect in FarEffects.h, applied
//   by TurtleRunFar.cpp).
// - Inside. There the formula rules, and a step's movement depends on the binade of the
//   coordinate (BinadeMath.h): within a run of binades where a heading's movement is the same
//   a piece is again one translation (the argument at the top of TurtleRun.cpp). Such a piece
//   is applied only when its box, widened by the unit of rounding on each side, lies inside
//   the square, so that every one of its steps starts inside and follows the formula.
// - A piece whose box crosses the square's border is descended: its parts lie on one side.
#include <cmath>
#include <cstdint>
#include <limits>

#include "PiConstants.h"

namespace zorvik::engine {

constexpr double kStepLength = 1000.0;  // logical units per step

// The square inside which the formula rules.
constexpr std::int64_t kSquareMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kSquareMax = std::numeric_limits<std::int32_t>::max();

// The two components of a step with the heading h: a = 3.1415926 / (180.0 / h), two divisions
// in this order as the saved pictures were drawn (for h = 0 the first gives infinity and the
// second 0, so the step goes along +x), then cos(a) * 1000.0 and sin(a) * 1000.0; and the whole
// displacement outside the square, each component truncated toward zero (0 for a component
// that is not a number: an infinite or NaN heading moves nowhere, inside or out).
struct StepVector {
    double c;
    double s;
    std::int32_t dx;
    std::int32_t dy;
};

inline std::int32_t WholeDisplacement(double component) {
    return std::isnan(component) ? 0 : static_cast<std::int32_t>(component);
}

inline StepVector StepVectorOf(double heading) {
    const double q = 180.0 / heading;
    const double a = kFrcPi / q;
    const double c = std::cos(a) * kStepLength;
    const double s = std::sin(a) * kStepLength;
    return {c, s, WholeDisplacement(c), WholeDisplacement(s)};
}

inline bool InSquare(std::int64_t v) {
    return v >= kSquareMin && v <= kSquareMax;
}

inline bool InSquare(std::int64_t x, std::int64_t y) {
    return InSquare(x) && InSquare(y);
}

// One axis of a step inside the square: component + v, the integer converted to double,
// rounded once, truncated toward zero. A sum that is not a number leaves the coordinate where
// it was, so such a step draws a segment of no length.
inline std::int64_t StepInside(double component, std::int64_t v) {
    const double sum = component + static_cast<double>(v);
    if (std::isnan(sum)) {
        return v;
    }
    return static_cast<std::int64_t>(sum);  // |sum| < 2^31 + 1001: exact truncation
}

// A coordinate narrowed to a 32-bit field of the record, saturated at its ends.
inline std::int32_t NarrowCoordinate(std::int64_t v) {
    if (v > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (v < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(v);
}

}  // namespace zorvik::engine
