#pragma once

// The binade mathematics of the skipping draw inside the 32-bit square, where a step follows
// the formula (StepRule.h); the argument is told at the top of TurtleRun.cpp.
#include <cstddef>
#include <cstdint>

#include "zorvik/core/WideInteger.h"

namespace zorvik::engine {

using zorvik::UnsignedWide;
using zorvik::Wide;

// Binades 0 to 31: every |v| of a coordinate inside the square (-2^31 is the one of binade 31).
// Every integer there is a double, and so is every sum of a step.
constexpr int kBinades = 32;
constexpr std::uint64_t kAllBinades = (std::uint64_t{1} << kBinades) - 1;
constexpr std::uint8_t kNoClass = 0xFF;
constexpr std::uint8_t kNegativeClass = 64;  // the sign bit of a class
constexpr std::uint8_t kBinadeBits = 63;     // the binade bits of a class

// Sign and binade of a coordinate inside the square, the class an effect is computed for: bit
// 6 the sign, bits 0 to 5 the binade. 0 has none, and neither has a coordinate outside the
// square (no effect of this kind applies there).
std::uint8_t ClassOf(std::int64_t v);

// The movement of a step with component c from a coordinate of the given sign and binade, as
// long as it stays in that binade: c rounded to the binade's grid of doubles (ties to even),
// then floor or ceiling.
std::int16_t BinadeDelta(double c, bool negative, int binade);

// The bits of binades 0 to b.
constexpr std::uint64_t BinadesThrough(int b) {
    return b >= 63 ? ~std::uint64_t{0} : (std::uint64_t{2} << b) - 1u;
}

// Whether [low - 1, high + 1] lies in the run of binades of the mask around the start's class
// (the start's own binade must be in the mask).
bool InsideRun(std::uint8_t startClass, std::uint64_t mask, Wide low, Wide high);

// The finaliser of splitmix64: every bit of the key reaches the low bits that pick a slot (a
// heading such as -60.0 has no set bit in the low half of its representation).
inline std::size_t Mix(std::uint64_t key) {
    key ^= key >> 30;
    key *= 0xBF58476D1CE4E5B9ull;
    key ^= key >> 27;
    key *= 0x94D049BB133111EBull;
    key ^= key >> 31;
    return static_cast<std::size_t>(key);
}

}  // namespace zorvik::engine
