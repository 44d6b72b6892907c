/*
 * Turns the values of key lines into 32-bit numbers, blank-separated parts and symbol sets, under
 * the dialect in force. The functions share no state: valueColumn plus an index into the value
 * gives the column that Fault reports. ParseSymbolSet takes the word itself from ParseSymbolValue
 * and uses IsCommand for the refusal.
 */
#include "LsysKeyValues.h"

#include <limits>
#include <optional>

#include "LsysNumbers.h"
#include "LsysRuleParser.h"
#include "LsysSyntax.h"
#include "zorvik/core/Messages.h"

namespace zorvik::document::detail {

using engine::Dialect;

namespace {

constexpr std::u32string_view kAbopCommands = U"Ff+-|[]_!;,";
// IsCommand lowers a character before it searches here, so the letters of this set must be lower
// case.
constexpr std::u32string_view kFractintCommands = U"fgdm+-|\\/!@c<>[]";

}  // namespace

std::int32_t ParseInt32Value(const KeyValue& value, std::u32string_view text, int column) {
    // ParseWhole reads 64 bits, so 3000000000 parses and is then refused by the range test. Fault
    // must not return, since number may be empty at the cast below.
    const std::optional<std::int64_t> number = ParseWhole(text);
    if (!number || *number < std::numeric_limits<std::int32_t>::min() ||
        *number > std::numeric_limits<std::int32_t>::max()) {
        Fault(value.line, column,
              LocalizedMessage("'%1' is not a 32-bit whole number", {Quoted(text)}));
    }
    return static_cast<std::int32_t>(*number);
}

// A value "ab  c" at column 5 gives ("ab", 5) and ("c", 9); an empty value gives no parts.
std::vector<std::pair<std::u32string, int>> SplitValue(const KeyValue& value) {
    std::vector<std::pair<std::u32string, int>> parts;
    std::size_t i = 0;
    while (i < value.value.size()) {
        while (i < value.value.size() && IsBlank(value.value[i])) {
            ++i;
        }
        std::size_t j = i;
        while (j < value.value.size() && !IsBlank(value.value[j])) {
            ++j;
        }
        if (j > i) {
            parts.emplace_back(value.value.substr(i, j - i),
                               value.valueColumn + static_cast<int>(i));
        }
        i = j;
    }
    return parts;
}

bool IsCommand(char32_t c, Dialect dialect) {
    if (dialect == Dialect::Fractint) {
        return kFractintCommands.find(AsciiLower(c)) != std::u32string_view::npos;
    }
    // `frc` shares the `abop` set, in which case counts.
    return kAbopCommands.find(c) != std::u32string_view::npos;
}

bool SameSymbol(char32_t a, char32_t b, Dialect dialect) {
    return dialect == Dialect::Fractint ? AsciiLower(a) == AsciiLower(b) : a == b;
}

std::u32string ParseSymbolSet(const KeyValue& value, Dialect dialect, bool commandsRefused) {
    const std::u32string symbols = ParseSymbolValue(value, dialect);
    if (commandsRefused) {
        // The blanks are gone from symbols, so the raw value is scanned to keep the index in step
        // with the column.
        for (std::size_t i = 0; i < value.value.size(); ++i) {
            const char32_t c = value.value[i];
            if (!IsBlank(c) && IsCommand(c, dialect)) {
                Fault(value.line, value.valueColumn + static_cast<int>(i),
                      LocalizedMessage("'%1' is a command of the %2 dialect and cannot be given "
                                       "to %3",
                                       {Quoted(std::u32string(1, c)), DialectName(dialect),
                                        KeyName(value.key)}));
            }
        }
    }
    return symbols;
}

}  // namespace zorvik::document::detail
