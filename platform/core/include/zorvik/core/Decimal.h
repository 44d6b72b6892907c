#pragma once

#include <string>
#include <string_view>

// Decimals read and written with a point whatever the process's locale: the window runs under
// the session's (Qt calls setlocale(LC_ALL, "")), where strtod and printf take and give a
// decimal comma under a Russian or German one. These give exactly what strtod and printf give
// in the C locale.
namespace zorvik {

// The number at the start of a run of digits and points, as strtod reads it in the C locale:
// digits with at most one point ("1.2.3" is 1.2, ".6" is 0.6, "5." is 5); 0 when the run
// starts with no number ("", "."); infinity when it is too large for a double, 0 when too
// small. No sign and no exponent: the run holds neither.
double ReadUnsignedDecimal(std::string_view run);

// value as printf's "%.*g" writes it in the C locale ("0.98", "1e+06").
std::string GeneralDecimal(double value, int significantDigits);
// value as printf's "%.*f" writes it in the C locale ("12.345").
std::string FixedDecimal(double value, int decimals);

}  // namespace zorvik
