#pragma once

#include <cstdint>
#include <string_view>

#include "Instruction.h"

// The commands of the text dialects by their character, as the compiler reads them.
namespace zorvik::engine {

// `fractint` reads letters without case: a symbol is its upper-case letter.
char32_t Fold(char32_t c);
// The command of an `abop` character (Op::None for a symbol that is no command).
Instruction AbopInstruction(char32_t c);
// The `fractint` commands followed by a number.
bool FractintTakesArgument(char32_t c);
bool IsFractintCommand(char32_t c);
// `F G D M` may have rules in `fractint` although they are commands.
bool FractintMayHaveRule(char32_t c);
// The number written in a run of characters (0 when there is none).
double ParseRun(std::u32string_view run);
// A colour command's argument as a whole number (colours are taken modulo 16 anyway).
std::int64_t ColourArgument(double value);

}  // namespace zorvik::engine
