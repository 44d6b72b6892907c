#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace zorvik {

// The language of the messages that the layers without Qt write (file errors, settings-file
// errors, export problems). English by default, as zorvik-render and the tests of those layers
// read them; the window program switches to Russian at start, as its whole window is Russian.
enum class MessageLanguage { English, Russian };

void SetMessageLanguage(MessageLanguage language);
MessageLanguage GetMessageLanguage();

// The message for an English pattern, with %1 to %9 replaced by the arguments in order. In
// Russian, the pattern's Russian form from the program's catalogue (Messages.cpp); a pattern
// the catalogue lacks stays English rather than being lost. Arguments are inserted as they
// are, so a file name or the system's reason is never translated.
std::string LocalizedMessage(std::string_view english,
                             std::initializer_list<std::string_view> arguments = {});

// "1 byte", "5 bytes"; "1 байт", "2 байта", "5 байт".
std::string CountOfBytes(std::uint64_t count);

}  // namespace zorvik
