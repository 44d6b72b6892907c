#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The probabilities of a symbol's rules, as exact decimals: the format lets them add up to 1
// within 0.01, and that is decided on the decimals as written, not on their doubles (three
// rules of 0.33 add up to 0.99 exactly; their doubles to a little less, which a comparison of
// doubles refuses). A probability is held as a whole number of 10^-18.
namespace zorvik::engine {

inline constexpr std::uint64_t kProbabilityOne = 1'000'000'000'000'000'000ULL;

// A probability as written: digits with at most one '.' (".33" too), from 0 to 1. Places past
// the eighteenth are rounded half to even. None for any other text or a value above 1.
std::optional<std::uint64_t> ProbabilityUnitsFromText(std::string_view text);
// The shortest decimal that reads back to the double, in the same units: the decimal a file
// wrote, for a double read from one. None outside 0 to 1 (a NaN too).
std::optional<std::uint64_t> ProbabilityUnitsOf(double probability);

// Whether the sum lies within 0.01 of 1, exactly.
bool ProbabilitiesAddUpToOne(std::span<const std::uint64_t> units);
// The exact sum as a decimal, without trailing zeros: "0.99", "1.011".
std::string ProbabilitySumText(std::span<const std::uint64_t> units);

}  // namespace zorvik::engine
