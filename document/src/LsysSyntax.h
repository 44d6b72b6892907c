#pragma once

#include <string>
#include <string_view>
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

// One line of the text as code points, with the byte where each starts (one more entry for
// the line's end). Columns are 1-based code-point positions.
struct TextLine {
    int number = 0;
    std::u32string cps;
    std::vector<std::size_t> bytes;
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

// The `.lsys` reader itself: throws TextFault, which ReadLsysText turns into its error.
LsysReadResult ParseLsysText(std::string_view text, const std::string& fileName);

bool IsBlank(char32_t c);
char32_t AsciiLower(char32_t c);
bool SameName(std::u32string_view a, std::u32string_view b);  // ASCII letters without case

}  // namespace zorvik::document::detail
