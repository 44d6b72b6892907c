#pragma once

// The binade mathematics of the skipping draw; the argument is told at the top of TurtleRun.cpp.
#include <cstdint>

namespace zorvik::engine {

__extension__ typedef __int128 Wide;
__extension__ typedef unsigned __int128 UnsignedWide;

constexpr int kBinades = 63;     // binades 0 to 62: every |v| of a 64-bit v except 2^63
constexpr int kLowBinades = 52;  // binades 0 to 51, where every integer is a double and even
// The class after binade 62: a coordinate on an end of the 64-bit range, where the step's sum
// can go no further (2^63 - 1 stands for 2^63, the double the formula reaches there).
constexpr int kEdge = 63;
constexpr int kClasses = 64;
constexpr std::uint64_t kAllBinades = ~std::uint64_t{0};
constexpr std::uint64_t kLowBinadeMask = (std::uint64_t{1} << kLowBinades) - 1;
constexpr std::uint8_t kNoClass = 0xFF;
constexpr std::uint8_t kNegativeClass = 64;  // the sign bit of a class
constexpr std::uint8_t kBinadeBits = 63;     // the binade bits of a class
// From binade 52 up: whether the coordinate is an odd multiple of its binade's grid, which
// decides which way a step rounds on a tie.
constexpr std::uint8_t kOddClass = 128;

// Sign and binade of a coordinate, the class an effect is computed for: bit 6 the sign, bits 0
// to 5 the binade, or kEdge for the two ends of the 64-bit range, and from binade 52 to 62 bit
// 7 for an odd multiple of the grid. 0 has none.
std::uint8_t ClassOf(std::int64_t v);

// The movement of a step with component c from a coordinate of the given sign and binade, as
// long as it stays in that binade: c rounded to the binade's grid of doubles (ties to even),
// then floor or ceiling (which change nothing from binade 52 up, where the grid is whole).
std::int16_t BinadeDelta(double c, bool negative, int binade);

// From binade 52 up the grid spacing is a whole number and a coordinate may be an odd
// multiple of it, so a component that lies exactly half-way between two grid points rounds
// one way or the other by the coordinate's last bit: the sum's significand ends even, so the
// movement is the candidate whose multiple of the grid has the coordinate's parity.
bool IsTie(double c, int binade);
// The movement from an odd multiple of the grid of the binade (52 to 62); BinadeDelta's
// elsewhere.
std::int16_t OddDelta(double c, bool negative, int binade);

// On an end of the range a step stays there when its component does not pull it back by more
// than half the spacing of the doubles inside (1024): c >= -512 at the top, c <= 512 at the
// bottom (the two halves are ties that round to the even end).
bool StaysOnEdge(double c, bool negative);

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
