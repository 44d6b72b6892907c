#include "BinadeMath.h"

#include <cmath>

#include "StepRule.h"

namespace zorvik::engine {

std::uint8_t ClassOf(std::int64_t v) {
    if (v == 0 || !InSquare(v)) {
        return kNoClass;
    }
    const std::uint64_t magnitude =
        v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    const int binade = 63 - __builtin_clzll(magnitude);
    return static_cast<std::uint8_t>((v < 0 ? kNegativeClass : 0) | binade);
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

bool InsideRun(std::uint8_t startClass, std::uint64_t mask, Wide low, Wide high) {
    const int binade = startClass & kBinadeBits;
    if (((mask >> binade) & 1u) == 0) {
        return false;
    }
    // The run of set bits around the start's binade: bounded by the nearest clear bit below
    // and the nearest clear bit above (binade 32 and up are never part of a run).
    const std::uint64_t clearBelow = ~mask & ((std::uint64_t{1} << binade) - 1u);
    const std::uint64_t clearAbove = (~mask | ~kAllBinades) & ~BinadesThrough(binade);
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
