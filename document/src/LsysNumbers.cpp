// The numbers of `.lsys` values.
#include "LsysNumbers.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace zorvik::document::detail {

// The number of decimal text (a sign, digits, one '.', an exponent), or none.
std::optional<double> ParseDecimal(std::u32string_view text) {
    std::string ascii;
    for (const char32_t c : text) {
        if (c > 0x7E) {
            return std::nullopt;
        }
        ascii += static_cast<char>(c);
    }
    std::size_t start = 0;
    if (!ascii.empty() && ascii[0] == '+') {
        start = 1;
    }
    const std::string_view number = std::string_view(ascii).substr(start);
    // from_chars would also read "inf" and "nan", which are not decimals.
    if (number.empty() || number.find_first_not_of("-0123456789.eE+") != std::string::npos) {
        return std::nullopt;
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value,
                                              std::chars_format::general);
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::int64_t> ParseWhole(std::u32string_view text) {
    std::string ascii;
    for (const char32_t c : text) {
        if (c > 0x7E) {
            return std::nullopt;
        }
        ascii += static_cast<char>(c);
    }
    std::size_t start = !ascii.empty() && ascii[0] == '+' ? 1 : 0;
    const std::string_view number = std::string_view(ascii).substr(start);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (number.empty() || error != std::errc() || end != number.data() + number.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> ParseFrcDouble(std::u32string_view text) {
    std::string ascii;
    for (const char32_t c : text) {
        if (c > 0x7E) {
            return std::nullopt;
        }
        ascii += static_cast<char>(c);
    }
    bool negative = false;
    std::string_view rest = ascii;
    if (!rest.empty() && (rest[0] == '-' || rest[0] == '+')) {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
    }
    if (!rest.empty() && (rest[0] == '-' || rest[0] == '+')) {
        return std::nullopt;  // one sign only
    }
    if (rest == "inf") {
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    }
    constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
    constexpr std::uint64_t kExponent = std::uint64_t{0x7FF} << 52;
    constexpr std::uint64_t kPayloadMask = (std::uint64_t{1} << 52) - 1;
    constexpr std::uint64_t kQuietPayload = std::uint64_t{1} << 51;
    std::optional<std::uint64_t> payload;
    if (rest == "nan") {
        payload = kQuietPayload;
    } else if (rest.size() > 7 && rest.substr(0, 6) == "nan(0x" && rest.back() == ')') {
        const std::string_view digits = rest.substr(6, rest.size() - 7);
        std::uint64_t bits = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), bits, 16);
        if (error != std::errc() || end != digits.data() + digits.size() || bits == 0 ||
            bits > kPayloadMask) {
            return std::nullopt;
        }
        payload = bits;
    }
    if (payload) {
        const std::uint64_t bits = (negative ? kSign : 0) | kExponent | *payload;
        double value = 0.0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    std::u32string digits(rest.begin(), rest.end());
    std::optional<double> value = ParseDecimal(digits);
    if (value && negative) {
        *value = -*value;
    }
    return value;
}

}  // namespace zorvik::document::detail
