#pragma once

#include <string>
#include <string_view>

namespace zorvik {

// UTF-8 for the code points the text readers and the text systems hold, so that a name or a
// symbol quoted in a message, or a line written back, reads as it stood in the file.
void AppendUtf8(std::string& out, char32_t c);
std::string Utf8(char32_t c);
std::string Utf8(std::u32string_view text);

}  // namespace zorvik
