#include "zorvik/core/Decimal.h"

#include <charconv>
#include <cstddef>
#include <limits>
#include <system_error>

namespace zorvik {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t DigitsFrom(std::string_view text, std::size_t at) {
    while (at < text.size() && IsDigit(text[at])) {
        ++at;
    }
    return at;
}

// Room for any double in either form: 309 digits before the point of the largest finite one,
// and as many decimals as a caller may ask.
constexpr std::size_t kTextRoom = 512;

std::string Written(double value, std::chars_format format, int precision) {
    char text[kTextRoom];
    const std::to_chars_result result =
        std::to_chars(text, text + sizeof text, value, format, precision);
    return result.ec == std::errc() ? std::string(text, result.ptr) : std::string();
}

}  // namespace

double ReadUnsignedDecimal(std::string_view run) {
    const std::size_t whole = DigitsFrom(run, 0);
    std::size_t end = whole;
    if (end < run.size() && run[end] == '.') {
        const std::size_t decimals = DigitsFrom(run, end + 1);
        if (whole > 0 || decimals > end + 1) {
            end = decimals;
        }
    }
    if (end == 0) {
        return 0.0;  // strtod converts nothing: "." or no digit at all
    }
    double value = 0.0;
    const auto [stop, error] =
        std::from_chars(run.data(), run.data() + end, value, std::chars_format::fixed);
    if (error == std::errc::result_out_of_range) {
        // strtod gives infinity above the range and 0 below it: a number of at least 1 (a
        // digit other than 0 before the point) can only be too large, one below 1 too small.
        const bool atLeastOne = run.substr(0, whole).find_first_not_of('0') != std::string::npos;
        return atLeastOne ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return value;
}

std::string GeneralDecimal(double value, int significantDigits) {
    return Written(value, std::chars_format::general, significantDigits);
}

std::string FixedDecimal(double value, int decimals) {
    return Written(value, std::chars_format::fixed, decimals);
}

}  // namespace zorvik
