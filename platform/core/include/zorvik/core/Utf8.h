#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zorvik {

// UTF-8 for the code points the text readers and the text systems hold, so that a name or a
// symbol quoted in a message, or a line written back, reads as it stood in the file.
void AppendUtf8(std::string& out, char32_t c);
std::string Utf8(char32_t c);
std::string Utf8(std::u32string_view text);

// The length of the UTF-8 sequence at text[i] and its code point in `c`; 0 when it is not one
// (a stray or invalid lead byte, an overlong form, a surrogate, past U+10FFFF, cut short by the
// end of `text`). The one decoder of the readers and of the text quoted in messages.
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& c);

}  // namespace zorvik
