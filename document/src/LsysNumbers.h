#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The numbers of `.lsys` values.
namespace zorvik::document::detail {

// A decimal: an optional sign, digits with one '.', an optional exponent; finite.
std::optional<double> ParseDecimal(std::u32string_view text);
// A whole number of 64 bits, an optional sign.
std::optional<std::int64_t> ParseWhole(std::u32string_view text);
// A double of the `frc` dialect: what ShortestDoubleText writes (inf, nan(0x...)), and any
// decimal.
std::optional<double> ParseFrcDouble(std::u32string_view text);

}  // namespace zorvik::document::detail
