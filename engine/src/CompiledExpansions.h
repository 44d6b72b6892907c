#pragma once

#include <cstddef>
#include <cstdint>

namespace zorvik::engine {

constexpr std::size_t kMaxLeafLength = 1024;  // operations of one compiled expansion
constexpr std::size_t kMaxLeafOps = std::size_t{1} << 18;

// One operation of a compiled expansion: an expansion of small depth whose brackets balance,
// flattened once per symbol, depth and heading into a list of step vectors and replayed
// (TurtleRun::RunLeaf).
struct LeafOp {
    enum Kind : std::int32_t { Step, Push, Pop } kind;
    std::int32_t heading;  // the heading of a step, or after a ']'
    double headingValue;
    double c;
    double s;
    std::int32_t dx;  // the step outside the square
    std::int32_t dy;
};

struct LeafRule {
    std::size_t first;
    std::size_t count;
    std::size_t steps;
    std::int32_t endHeading;
};

}  // namespace zorvik::engine
