#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "LsysLine.h"
#include "zorvik/engine/SystemDefinition.h"

// The values of `.lsys` key lines as the system builder reads them; each refuses what is wrong
// with its place (Fault).
namespace zorvik::document::detail {

// A whole number of 32 bits, the text at column of the value's line.
std::int32_t ParseInt32Value(const KeyValue& value, std::u32string_view text, int column);
// The blank-separated parts of a value, with their columns.
std::vector<std::pair<std::u32string, int>> SplitValue(const KeyValue& value);
// A command of the dialect (`fractint` reads letters without case).
bool IsCommand(char32_t c, engine::Dialect dialect);
bool SameSymbol(char32_t a, char32_t b, engine::Dialect dialect);
// A set of symbols (`draw:`, `move:`, `ignore:`); commands refused when commandsRefused.
std::u32string ParseSymbolSet(const KeyValue& value, engine::Dialect dialect, bool commandsRefused);

}  // namespace zorvik::document::detail
