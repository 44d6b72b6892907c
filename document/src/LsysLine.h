#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "LsysSyntax.h"
#include "zorvik/document/LsysReadResult.h"

// The lines of `.lsys` text: comments cut off in the dialect's way, and key lines split into
// their keys and values.
namespace zorvik::document::detail {

inline constexpr char32_t kQuote = U'"';
inline constexpr char32_t kBackslash = U'\\';

const char* KeyName(LsysKey key);  // "axiom:", for messages
const char* DialectName(engine::Dialect dialect);
std::optional<engine::Dialect> DialectFromText(std::u32string_view text);

// A line with its comment cut off: the content is cps[begin, end).
struct Content {
    const TextLine* line = nullptr;
    std::size_t begin = 0;
    std::size_t end = 0;
    std::vector<bool> quoted;  // `frc`: inside a double-quoted string

    char32_t At(std::size_t i) const { return line->cps[i]; }
    int Column(std::size_t i) const { return static_cast<int>(i) + 1; }
    std::size_t SkipBlanks(std::size_t i) const {
        while (i < end && IsBlank(At(i))) {
            ++i;
        }
        return i;
    }
    bool Blank() const { return SkipBlanks(begin) == end; }
};

// Cuts the comment off line from begin: `#` anywhere, `;` too in `fractint`, neither inside a
// string of `frc`; a string left open is a fault.
Content CutComment(const TextLine& line, std::size_t begin, engine::Dialect dialect);

struct KeyValue {
    LsysKey key = LsysKey::Axiom;
    int line = 0;
    int keyColumn = 0;
    int valueColumn = 0;
    std::u32string value;      // trimmed
    std::vector<bool> quoted;  // per character of value
    LsysValuePlace place;
};

// A key line's keys, or none when the line is a rule.
std::optional<std::vector<KeyValue>> ParseKeyLine(const Content& content);

// Whether a line has this text at from, ASCII letters without case.
bool BeginsWith(const TextLine& line, std::size_t from, std::u32string_view text);
std::size_t FirstNonBlank(const TextLine& line);

}  // namespace zorvik::document::detail
