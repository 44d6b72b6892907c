#pragma once

#include <string>
#include <string_view>

#include "LsysLine.h"
#include "zorvik/engine/SystemDefinition.h"

// The rules and words of `.lsys` text.
namespace zorvik::document::detail {

// A rule as read, before its system's checks.
struct ParsedRule {
    engine::RuleDefinition rule;
    bool writtenContext = false;  // a `<` or `>` was written, '*' included
    int probabilityColumn = 0;
};

ParsedRule ParseRule(const Content& content, engine::Dialect dialect);

// The bytes of a double-quoted string of the `frc` dialect (`\\`, `\"`, `\xHH`), one symbol
// per byte; line and column are those of its opening quote.
std::u32string ParseQuotedBytes(std::u32string_view text, int line, int column);
// The symbols of a key's value (an axiom, a symbol set): blanks dropped, the dialect's checks
// made.
std::u32string ParseSymbolValue(const KeyValue& value, engine::Dialect dialect);

}  // namespace zorvik::document::detail
