#pragma once

#include <cstdint>
#include <limits>

#include "zorvik/core/WideInteger.h"

// 128-bit integer helpers of the mapping and the line rasteriser: products of two 32-bit
// coordinates, doubled, do not fit 64 bits, and the rounding rules must hold exactly.
namespace zorvik::device {

using zorvik::Wide;

inline Wide Abs(Wide value) {
    return value < 0 ? -value : value;
}

inline Wide FloorDiv(Wide numerator, Wide denominator) {
    Wide quotient = numerator / denominator;
    if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0))) {
        --quotient;
    }
    return quotient;
}

inline Wide CeilDiv(Wide numerator, Wide denominator) {
    return -FloorDiv(-numerator, denominator);
}

inline std::int32_t SaturateToInt32(Wide value) {
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace zorvik::device
