#pragma once

// The turtle's step, the one formula behind CLSystem::StepForward and every draw.
#include <cmath>
#include <cstdint>
#include <limits>

namespace zorvik::engine {

// The program's value of pi: the double nearest to 3.1415926, not pi itself. The difference
// shows in the coordinates, and saved pictures depend on it.
constexpr double kPi = 3.1415926;
constexpr double kStepLength = 1000.0;  // logical units per step

// The two components of a step with the heading h: a = 3.1415926 / (180.0 / h), two divisions
// in this order as the saved pictures were drawn (for h = 0 the first gives infinity and the
// second 0, so the step goes along +x), then cos(a) * 1000.0 and sin(a) * 1000.0.
struct StepVector {
    double c;
    double s;
};

inline StepVector StepVectorOf(double heading) {
    const double q = 180.0 / heading;
    const double a = kPi / q;
    return {std::cos(a) * kStepLength, std::sin(a) * kStepLength};
}

// A coordinate after a step: the sum truncated toward zero, in 64 bits, so that a picture that
// leaves the 32-bit range goes on exactly. The sum is a double: it can reach 2^63 only at the
// very end of the range (past 2^62 doubles lie 1024 apart and a step adds at most 1000), and a
// sum of 2^63 or more, or below -2^63, is clamped to the nearest end of the 64-bit range. A
// sum that is not a number (a heading or turn angle that is infinite or NaN) leaves the
// coordinate where it was, so such a step draws a segment of no length.
inline std::int64_t StepCoordinate(double sum, std::int64_t previous) {
    if (std::isnan(sum)) {
        return previous;
    }
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (sum >= kTwoTo63) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (sum < -kTwoTo63) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(sum);  // exact truncation: |sum| < 2^63
}

// One axis of a step: component + v, the integer converted to double, rounded once.
inline std::int64_t StepAxis(double component, std::int64_t v) {
    return StepCoordinate(component + static_cast<double>(v), v);
}

// A 64-bit coordinate narrowed to a 32-bit field of the record, saturated at its ends.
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
