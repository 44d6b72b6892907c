#include "BinadeMath.h"

#include <cmath>
#include <limits>

namespace zorvik::engine {

std::uint8_t ClassOf(std::int64_t v) {
    if (v == 0) {
        return kNoClass;
    }
    if (v == std::numeric_limits<std::int64_t>::max()) {
        return kEdge;
    }
    if (v == std::numeric_limits<std::int64_t>::min()) {
        return kNegativeClass | kEdge;
    }
    const std::uint64_t magnitude =
        v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    const int binade = 63 - __builtin_clzll(magnitude);
    const bool odd = binade >= kLowBinades && ((magnitude >> (binade - kLowBinades)) & 1u) != 0;
    return static_cast<std::uint8_t>((v < 0 ? kNegativeClass : 0) | binade | (odd ? kOddClass : 0));
}

std::int16_t BinadeDelta(double c, bool negative, int binade) {
    if (std::isnan(c)) {
        return 0;
    }
    // Scaling by a power of two is exact here (no overflow, no subnormal).
    const double up = std::ldexp(1.0, 52 - binade);
    const double rounded = std::nearbyint(c * up) / up;
    return static_cast<std::int16_t>(negative ? std::ceil(rounded) : std::floor(rounded));
}

bool IsTie(double c, int binade) {
    if (std::isnan(c)) {
        return false;
    }
    const double scaled = c * std::ldexp(1.0, 52 - binade);
    return std::fabs(scaled - std::floor(scaled)) == 0.5;
}

std::int16_t OddDelta(double c, bool negative, int binade) {
    const std::int16_t even = BinadeDelta(c, negative, binade);
    if (binade < kLowBinades || !IsTie(c, binade)) {
        return even;
    }
    // The other candidate: one grid step from the even one, on the far side of c.
    const auto grid = static_cast<std::int16_t>(std::int64_t{1} << (binade - kLowBinades));
    return static_cast<std::int16_t>(even < c ? even + grid : even - grid);
}

bool StaysOnEdge(double c, bool negative) {
    if (std::isnan(c)) {
        return true;
    }
    return negative ? c <= 512.0 : c >= -512.0;
}

bool InsideRun(std::uint8_t startClass, std::uint64_t mask, Wide low, Wide high) {
    const int binade = startClass & kBinadeBits;
    if (((mask >> binade) & 1u) == 0) {
        return false;
    }
    if (binade == kEdge) {
        // The path stays on the end it starts from.
        const Wide edge = (startClass & kNegativeClass) ? std::numeric_limits<std::int64_t>::min()
                                                        : std::numeric_limits<std::int64_t>::max();
        return low == edge && high == edge;
    }
    // The run of set bits around the start's binade: bounded by the nearest clear bit below
    // and the nearest clear bit above.
    const std::uint64_t clearBelow = ~mask & ((std::uint64_t{1} << binade) - 1u);
    // The edge is never part of a run of binades: its own class only.
    const std::uint64_t clearAbove =
        (~mask | (std::uint64_t{1} << kEdge)) & ~BinadesThrough(binade);
    const int lo = clearBelow == 0 ? 0 : 64 - __builtin_clzll(clearBelow);
    const int hi = __builtin_ctzll(clearAbove) - 1;
    Wide runLow = Wide{1} << lo;
    Wide runHigh = (Wide{2} << hi) - 1;
    if (startClass & kNegativeClass) {
        const Wide negatedLow = -runHigh;
        runHigh = -runLow;
        runLow = negatedLow;
    }
    return low - 1 >= runLow && high + 1 <= runHigh;
}

}  // namespace zorvik::engine
