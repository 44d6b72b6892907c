#pragma once

#include <QString>

#include "zorvik/core/CString.h"

// The bridge between the program's 8-bit strings (Windows-1251, the code page of its files) and
// the text of widgets.
//
// Bytes to text: every byte that Windows-1251 gives a printable character becomes that
// character. The bytes it leaves without one are kept reversibly in the Unicode private-use
// area: the control bytes 0x00-0x1F and 0x7F, and the undefined byte 0x98, become
// U+F000 + byte (so 0x09 is U+F009 and 0x98 is U+F098). An edit field shows them as
// placeholders and gives them back unchanged.
//
// Text to bytes: every character of Windows-1251 becomes its byte, U+F000 + byte becomes that
// byte for the bytes above, a control character typed or pasted as itself (U+0000-U+001F,
// U+007F) becomes its byte, and any other character, which the code page cannot hold, becomes
// '?', as the Windows conversion to the code page does.
namespace zorvik {

QString Cp1251ToQString(const CString& bytes);
CString QStringToCp1251(const QString& text);

// The first private-use code point of the reversible mapping above.
inline constexpr char16_t kCp1251PrivateUseBase = 0xF000;

}  // namespace zorvik
