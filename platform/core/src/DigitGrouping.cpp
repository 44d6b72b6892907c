/*
 * Puts the separator between groups of three characters counted from the end, leaving a leading
 * minus alone: "-1234567" with "," gives "-1,234,567".
 */
#include "zorvik/core/DigitGrouping.h"

namespace zorvik {

std::string GroupDigits(std::string_view decimal, std::string_view separator) {
    const std::size_t sign = !decimal.empty() && decimal.front() == '-' ? 1 : 0;
    std::string grouped(decimal.substr(0, sign));
    for (std::size_t i = sign; i < decimal.size(); ++i) {
        if (i > sign && (decimal.size() - i) % 3 == 0) {
            grouped += separator;
        }
        grouped += decimal[i];
    }
    return grouped;
}

}  // namespace zorvik
