#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "zorvik/core/Utf8.h"
#include "zorvik/document/LsysReadResult.h"

// What the `.lsys` reader, the `.l` reader and the `frc` writer share.
namespace zorvik::document::detail {

// A fault at a place of the text, thrown inside the readers and turned into an
// LsysReadError at their boundary; it never leaves the library.
struct TextFault {
    int line = 0;
    int column = 0;
    std::string message;  // already in the user's language
};

[[noreturn]] void Fault(int line, int column, std::string message);

// "'FILE', line L, column C: MESSAGE" in the user's language.
LsysReadError MakeReadError(const std::string& fileName, const TextFault& fault);

// A read that ran out of memory: no place, "not enough memory to read 'FILE'".
LsysReadError MemoryReadError(const std::string& fileName);

// The readers quote and write back their code points as UTF-8 with the encoder they share
// with the text systems.
using zorvik::Utf8;

// File text quoted in a message: the first 40 bytes of its UTF-8, with nothing a terminal
// would obey (zorvik::Excerpt). Every message of the readers quotes through this.
std::string Quoted(std::u32string_view text);

// One line of the text as code points. Columns are 1-based code-point positions; the byte where
// one starts is found when a place is kept (ByteAt), not stored per character, which cost 8
// bytes a character of every line.
struct TextLine {
    int number = 0;
    std::u32string cps;
    bool latin1 = false;         // read byte by byte: one byte a code point
    std::size_t begin = 0;       // first byte of the line in the text
    std::size_t contentEnd = 0;  // before the CR LF or LF
    std::size_t next = 0;        // first byte of the next line
    bool terminated = false;     // a line end follows
};

// Splits at LF (a CR right before it belongs to the line end) and decodes UTF-8. When
// latin1Fallback is set, a line that is not UTF-8 is read byte by byte as Latin-1 (the `.l`
// files of old programs); otherwise it is a fault at its first bad byte. Control characters
// other than the tab are faults. `start` skips a byte-order mark.
std::vector<TextLine> SplitTextLines(std::string_view text, std::size_t start, bool latin1Fallback);

// The byte of the text where the line's code point at index starts; cps.size() gives the end
// of its content.
std::size_t ByteAt(const TextLine& line, std::size_t index);

// The `.lsys` reader itself: throws TextFault, which ReadLsysText turns into its error.
LsysReadResult ParseLsysText(std::string_view text, const std::string& fileName);

bool IsBlank(char32_t c);
char32_t AsciiLower(char32_t c);
bool SameName(std::u32string_view a, std::u32string_view b);  // ASCII letters without case

// The names of a document's systems and the lines they stand on, for the check that each is
// new: a lookup per name, so that a file of 100,000 systems is read in linear time (comparing
// each name with every earlier one took 28 s). Names are equal as SameName says.
class NameIndex {
public:
    // The line of the earlier name equal to this one; none when it is new, and it is then
    // added with its line.
    std::optional<int> Add(std::u32string_view name, int line);
    // The line of the name equal to this one, if there is one; nothing is added.
    std::optional<int> Find(std::u32string_view name) const;

private:
    static std::u32string Key(std::u32string_view name);
    std::unordered_map<std::u32string, int> m_lines;  // by the name with ASCII letters lowered
};

}  // namespace zorvik::document::detail
