#pragma once

#include <cstdint>
#include <limits>

// 32-bit signed arithmetic that wraps in two's complement instead of overflowing. The picture's
// coordinates, scale and depth are 32-bit integers that the user may push past their range (a
// large step, repeated); the sum then wraps around as the machine's registers do, with no
// undefined behaviour. The conversions between signed and unsigned are modular since C++20.
namespace zorvik {

inline std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

inline std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// A double truncated toward zero to a 32-bit integer. Values beyond the range saturate at its
// ends; a NaN has no integer value and gives 0 here (the turtle treats a NaN step specially
// before it gets here).
inline std::int32_t TruncateToInt32(double value) {
    constexpr double kUpper = 2147483648.0;   // 2^31, first value above the range
    constexpr double kLower = -2147483648.0;  // -2^31, the lowest value in the range
    if (value != value) {
        return 0;
    }
    if (value >= kUpper) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value <= kLower) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace zorvik
