#pragma once

#include <string>
#include <string_view>

namespace zorvik {

// A whole number written in decimal (digits, after an optional '-') with its digits in groups
// of three from the right, the groups joined by separator: ("-1234567", " ") gives
// "-1 234 567". Each surface passes the separator it shows (a space in the status bar, a
// no-break space in the dialogs' text).
std::string GroupDigits(std::string_view decimal, std::string_view separator);

}  // namespace zorvik
